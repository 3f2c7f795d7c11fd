// The ledger read as the companions read it: an invoice's entry found by
// its name link, or as the last entry while its name link is not yet
// made; the last entry found by looking names up; the entries walked in
// order; each damaged or misplaced entry refused with its message.
#include "ledger/ledger.hpp"

#include "support/bytes.hpp"
#include "support/directory.hpp"
#include "support/pdf_seam.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

Inscription entree(uint64_t ordre, const std::string &fichier) {
    const std::string numero = "2015-000" + std::to_string(ordre);
    return {ordre,
            numero,
            fichier,
            "05/03/2015",
            "04/04/2015",
            "Martin",
            "",
            "231.00",
            "48.51",
            "279.51",
            std::string(64, 'a'),
            {{2015, static_cast<uint32_t>(ordre), "05/03/2015"}}};
}

// A ledger in facturier whose entries hold these files, the first
// avecNom of them with their name links.
void preparerJournal(const std::vector<std::string> &fichiers, size_t avecNom) {
    preparerDossier(
        ".", {dossier("facturier"), dossier("facturier/journal"), dossier("facturier/noms")});
    for (size_t i = 0; i < fichiers.size(); ++i) {
        const Inscription inscription = entree(i + 1, fichiers[i]);
        const std::string chemin = cheminInscription("facturier", i + 1);
        preparerDossier(".", {fichier(chemin, ecrireInscription(&inscription))});
        if (i < avecNom) {
            ASSERT_EQ(0, link(chemin.c_str(), cheminNom("facturier", fichiers[i]).c_str()));
        }
    }
}

struct Recherche {
    const char *nom;
    std::vector<std::string> fichiers;
    size_t avecNom;
    std::string cherche;
    bool lu;
    uint64_t ordre; // 0: not entered
    std::string erreurs;
};

const std::string NOM_MARTIN =
    "facturier/noms/6fe5de2270c277b01152b24fb66ce21cb857d75a1d916838b436df855777632d";

const Recherche RECHERCHES[] = {
    {"un journal vide", {}, 0, "Martin20150305_1", true, 0, ""},
    {"par son lien de nom", {"A_1", "Martin20150305_1", "B_1"}, 3, "Martin20150305_1", true, 2, ""},
    {"la derniere sans son lien de nom",
     {"A_1", "Martin20150305_1"},
     1,
     "Martin20150305_1",
     true,
     2,
     ""},
    {"absente quand la derniere est une autre",
     {"Martin20150305_1", "B_1"},
     0,
     "Martin20150305_1",
     true,
     0,
     ""},
    {"absente d'un journal de neuf",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
     9,
     "10",
     true,
     0,
     ""},
};

TEST(TrouverInscription, ParSonNomOuCommeLaDerniere) {
    for (const Recherche &ligne : RECHERCHES) {
        SCOPED_TRACE(ligne.nom);
        DossierCourant dossier;
        preparerJournal(ligne.fichiers, ligne.avecNom);
        std::optional<Inscription> trouvee;
        testing::internal::CaptureStderr();
        const bool lu = trouverInscription("facturier", ligne.cherche, &trouvee);
        EXPECT_OCTETS(ligne.erreurs, testing::internal::GetCapturedStderr());
        EXPECT_EQ(ligne.lu, lu);
        EXPECT_EQ(ligne.ordre, trouvee.has_value() ? trouvee->ordre : 0);
        if (trouvee.has_value()) {
            EXPECT_EQ(ligne.cherche, trouvee->fichier);
        }
    }
}

// A name link that leads to another file's entry, and an entry that
// stands at another place than its own, are refused.
TEST(TrouverInscription, UneInscriptionDeplaceeEstRefusee) {
    DossierCourant dossier;
    preparerJournal({"A_1", "B_1"}, 2);
    ASSERT_EQ(0, link("facturier/journal/000000001", NOM_MARTIN.c_str()));
    std::optional<Inscription> trouvee;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(trouverInscription("facturier", "Martin20150305_1", &trouvee));
    EXPECT_OCTETS("facture-journal: " + NOM_MARTIN +
                      ": inscription d'un autre fichier, « A_1 », sous le nom de celui-ci\n",
                  testing::internal::GetCapturedStderr());
    EXPECT_FALSE(trouvee.has_value());

    ASSERT_EQ(0, link("facturier/journal/000000001", "facturier/journal/000000003"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(trouverInscription("facturier", "C_1", &trouvee));
    EXPECT_OCTETS("facture-journal: facturier/journal/000000003: inscription endommagée (elle se "
                  "dit la 1e, à la place de la 3e)\n",
                  testing::internal::GetCapturedStderr());
}

// With no name link, the last entry is looked for: a look-up that fails
// there fails the search, with its message, rather than say "not entered".
TEST(TrouverInscription, UnEtatIllisibleDuJournalArreteLaRecherche) {
    DossierCourant dossier;
    preparerJournal({"A_1"}, 1);
    std::optional<Inscription> trouvee;
    injectionPdf.pannes = {{"examinerChemin", 1, EIO, 0}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(trouverInscription("facturier", "Martin20150305_1", &trouvee));
    EXPECT_OCTETS("facture-journal: facturier/journal/000000001: état illisible (Erreur "
                  "d'entrée/sortie)\n",
                  testing::internal::GetCapturedStderr());
    injectionPdf.pannes.clear();
    EXPECT_FALSE(trouvee.has_value());
}

TEST(ParcourirJournal, ChaqueInscriptionDansLOrdre) {
    DossierCourant dossier;
    preparerJournal({"A_1", "B_1", "C_1"}, 3);
    std::vector<std::string> lues;
    const auto lire = [&](const Inscription &inscription) {
        lues.push_back(std::to_string(inscription.ordre) + " " + inscription.fichier);
    };
    EXPECT_TRUE(parcourirJournal("facturier", lire));
    EXPECT_EQ((std::vector<std::string>{"1 A_1", "2 B_1", "3 C_1"}), lues);

    lues.clear();
    preparerDossier(".",
                    {fichier("facturier/journal/000000004", "facture-journal inscription 1\n")});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parcourirJournal("facturier", lire));
    const std::string erreurs = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(erreurs.starts_with("facture-journal: facturier/journal/000000004: inscription "
                                    "endommagée ("))
        << erreurs;
    EXPECT_EQ((std::vector<std::string>{"1 A_1", "2 B_1", "3 C_1"}), lues);
}

// The places asked alone, the last included; a place missing before the
// last asked is refused, unless the walk goes on to the end.
TEST(ParcourirPlage, LesPlacesDemandeesSeules) {
    DossierCourant dossier;
    preparerJournal({"A_1", "B_1", "C_1", "D_1", "E_1"}, 5);
    struct Cas {
        uint64_t premier;
        uint64_t dernier;
        bool lu;
        std::vector<std::string> lues;
        std::string erreurs;
    };
    const std::vector<Cas> table = {
        {2, 4, true, {"2 B_1", "3 C_1", "4 D_1"}, ""},
        {3, 3, true, {"3 C_1"}, ""},
        {5, 5, true, {"5 E_1"}, ""},
        {4, JUSQU_A_LA_FIN, true, {"4 D_1", "5 E_1"}, ""},
        {6, JUSQU_A_LA_FIN, true, {}, ""},
        {4,
         7,
         false,
         {"4 D_1", "5 E_1"},
         "facture-journal: facturier/journal/000000006: inscription manquante : le journal en "
         "compte au moins 7\n"},
    };
    for (const Cas &cas : table) {
        SCOPED_TRACE(std::to_string(cas.premier) + " " + std::to_string(cas.dernier));
        std::vector<std::string> lues;
        testing::internal::CaptureStderr();
        EXPECT_EQ(cas.lu, parcourirPlage("facturier", cas.premier, cas.dernier,
                                         [&](const Inscription &inscription) {
                                             lues.push_back(std::to_string(inscription.ordre) +
                                                            " " + inscription.fichier);
                                         }));
        EXPECT_OCTETS(cas.erreurs, testing::internal::GetCapturedStderr());
        EXPECT_EQ(cas.lues, lues);
    }
}

// The look-ups that find the last entry: each that fails stops the search
// with its message, whichever it is of the doubling steps and the halving.
TEST(DernierOrdre, UnEtatIllisibleArreteLaRecherche) {
    DossierCourant dossier;
    preparerJournal({"1", "2", "3", "4", "5"}, 5);
    uint64_t dernier = 0;
    ASSERT_TRUE(dernierOrdre("facturier", 0, &dernier));
    EXPECT_EQ(5u, dernier);
    ASSERT_TRUE(dernierOrdre("facturier", 4, &dernier));
    EXPECT_EQ(5u, dernier);
    // From 0: entries 1, 2, 4 found, 8 missing, then 6 and 5 looked up.
    const std::vector<std::pair<int, std::string>> pannes = {{1, "000000001"}, {5, "000000006"}};
    for (const auto &[rang, chemin] : pannes) {
        SCOPED_TRACE(rang);
        injectionPdf.pannes = {{"examinerChemin", rang, EIO, 0}};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(dernierOrdre("facturier", 0, &dernier));
        EXPECT_OCTETS("facture-journal: facturier/journal/" + chemin +
                          ": état illisible (Erreur d'entrée/sortie)\n",
                      testing::internal::GetCapturedStderr());
        injectionPdf.pannes.clear();
    }
}

} // namespace
