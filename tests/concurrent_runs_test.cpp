// Runs started at once for the same client and day share one directory:
// each ends with a file of its own, numbered without gaps, holding its own
// complete invoice; none is overwritten.
#include "support/bytes.hpp"
#include "support/dialogue.hpp"
#include "support/name_race.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dialogue;

constexpr int PASSAGES = 20;

// Each run's single article bears its own number, so that its file can be
// told from the others'.
std::string designation(int passage) {
    return "Article" + std::to_string(passage);
}

TEST(PassagesSimultanes, chacunSonFichierSansTrou) {
    std::vector<std::string> entrees;
    CourseAuxNoms course{.base = "Martin20150305_"};
    for (int i = 0; i < PASSAGES; i++) {
        entrees.push_back(ENTREE_DATE + ENTREE_CLIENT + designation(i) + "\n10\n1\nn\n");
        course.vues.push_back("run " + std::to_string(i));
    }
    Lancement lancement;
    lancement.argv = {programmeLivre()};
    lancement.delai = std::chrono::milliseconds(30000);
    Course ensemble = executerEnsemble(lancement, entrees);
    course.dossier = ensemble.dossier.chemin();
    course.issues = std::move(ensemble.issues);
    std::vector<Revendication> revendications;
    verifierCourse(course, &revendications);

    for (int i = 0; i < PASSAGES; i++) {
        const Issue &issue = course.issues[i];
        const Revendication &revendication = revendications[i];
        if (revendication.nom.empty()) {
            continue;
        }
        const std::string &contenu = revendication.contenu;
        std::string document = issue.sortie.substr(issue.sortie.find(dialogue::ENTETE));
        EXPECT_NE(
            contenu.find("|" + std::string(34 - designation(i).size(), ' ') + designation(i) + "|"),
            std::string::npos)
            << revendication.nom;
        EXPECT_OCTETS(enFichier(document), contenu) << revendication.nom;
        EXPECT_TRUE(contenu.ends_with(dialogue::TOTAL + "12.100000")) << revendication.nom;
    }
}

} // namespace
