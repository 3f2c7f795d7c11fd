// Runs started at once for the same client and day share one directory:
// each ends with a file of its own, numbered without gaps, holding its own
// complete invoice; none is overwritten.
#include "support/bytes.hpp"
#include "support/dialogue.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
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
    for (int i = 0; i < PASSAGES; i++) {
        entrees.push_back(ENTREE_DATE + ENTREE_CLIENT + designation(i) + "\n10\n1\nn\n");
    }
    Lancement lancement;
    lancement.argv = {programmeLivre()};
    lancement.delai = std::chrono::milliseconds(30000);
    Course course = executerEnsemble(lancement, entrees);

    std::map<std::string, std::string> fichiers;
    for (const Entree &entree : inventorier(course.dossier.chemin())) {
        ASSERT_EQ(entree.genre, GenreEntree::Fichier) << entree.nom;
        fichiers[entree.nom] = entree.contenu;
    }
    std::set<std::string> attendus;
    for (int n = 1; n <= PASSAGES; n++) {
        attendus.insert("Martin20150305_" + std::to_string(n));
    }
    std::set<std::string> trouves;
    for (const auto &[nom, contenu] : fichiers) {
        trouves.insert(nom);
    }
    EXPECT_EQ(attendus, trouves);

    std::set<std::string> revendiques;
    for (int i = 0; i < PASSAGES; i++) {
        const Issue &issue = course.issues[i];
        ASSERT_TRUE(issue.termine) << resume(issue);
        EXPECT_EQ(issue.statut, 0);
        EXPECT_OCTETS("", issue.erreurs);
        const std::vector<std::string> noms = nomsAnnonces(issue.sortie);
        ASSERT_FALSE(noms.empty()) << echapper(issue.sortie);
        const std::string &nom = noms.back();
        ASSERT_EQ(fichiers.count(nom), 1u) << echapper(issue.sortie);
        revendiques.insert(nom);
        const std::string &contenu = fichiers[nom];
        std::string document = issue.sortie.substr(issue.sortie.find(dialogue::ENTETE));
        EXPECT_NE(
            contenu.find("|" + std::string(34 - designation(i).size(), ' ') + designation(i) + "|"),
            std::string::npos)
            << nom;
        EXPECT_OCTETS(enFichier(document), contenu) << nom;
        EXPECT_TRUE(contenu.ends_with(dialogue::TOTAL + "12.100000")) << nom;
    }
    EXPECT_EQ(attendus, revendiques); // no two runs claim one file
}

} // namespace
