// The clerks of one office keep their invoices in one folder of a file
// server, each through a network mount of their own. Runs for the same
// client and day started at once from the folder itself and from two
// sshfs mounts of it all end with 0, each with its own complete invoice
// under a name no other run took: a name lost to another clerk, however
// the file server words its refusal, is only a reason to try the next.
#include "support/bytes.hpp"
#include "support/corpus.hpp"
#include "support/dialogue.hpp"
#include "support/name_race.hpp"
#include "support/process.hpp"
#include "support/shared_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dialogue;

constexpr int MONTAGES = 2;
constexpr int PASSAGES_PAR_VUE = 16;
constexpr int PASSAGES = (MONTAGES + 1) * PASSAGES_PAR_VUE;

const std::string BASE_NOM = "Martin20150305_";

std::string remplacer(std::string texte, const std::string &avant, const std::string &apres) {
    texte.replace(texte.find(avant), avant.size(), apres);
    return texte;
}

// Each run's first article bears its own number, written in as many
// characters as the example's, so that its file can be told from the
// others' and the expected texts keep their layout.
std::string propre(const std::string &texte, int passage) {
    char designation[8];
    snprintf(designation, sizeof designation, "Poste%02d", passage);
    return remplacer(texte, "Clavier", designation);
}

// The names shown rise, each the next candidate for this client and day.
bool numerosCroissants(const std::vector<std::string> &noms) {
    int precedent = 0;
    for (const std::string &nom : noms) {
        if (!nom.starts_with(BASE_NOM)) {
            return false;
        }
        const int numero = std::stoi(nom.substr(BASE_NOM.size()));
        if (numero <= precedent || numero > PASSAGES) {
            return false;
        }
        precedent = numero;
    }
    return !noms.empty();
}

TEST(DossierPartage, chaquePassageGardeSaFacture) {
    if (const std::string raison = raisonSansMontage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    const DossierPartage partage(MONTAGES);
    const std::string dialogue = dialogueDuCorpus("two_articles");
    std::vector<Poste> postes;
    for (int i = 0; i < PASSAGES; i++) {
        postes.push_back({partage.vues()[i % partage.vues().size()], propre(dialogue, i)});
    }
    Lancement lancement;
    lancement.argv = {programmeLivre()};
    lancement.delai = std::chrono::milliseconds(30000);
    CourseAuxNoms course{.dossier = partage.vues().front(),
                         .base = BASE_NOM,
                         .issues = executerPostes(lancement, postes)};
    for (int i = 0; i < PASSAGES; i++) {
        course.vues.push_back("run " + std::to_string(i) + " in " + postes[i].dossier);
    }
    std::vector<Revendication> revendications;
    verifierCourse(course, &revendications);

    const std::string console = attenduDuCorpus("two_articles.console");
    const std::string facture = attenduDuCorpus("two_articles.fichier");
    for (int i = 0; i < PASSAGES; i++) {
        const std::string &vue = course.vues[i];
        const Revendication &revendication = revendications[i];
        const std::string annonces = joindre(revendication.noms, "\n");
        EXPECT_TRUE(numerosCroissants(revendication.noms)) << vue << ": " << echapper(annonces);
        EXPECT_OCTETS(remplacer(propre(console, i), NOM_FICHIER + "\n", annonces),
                      course.issues[i].sortie)
            << vue;
        if (!revendication.nom.empty()) {
            EXPECT_OCTETS(propre(facture, i), revendication.contenu)
                << vue << ": " << revendication.nom;
        }
    }
}

} // namespace
