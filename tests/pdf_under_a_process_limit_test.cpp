// facture-pdf under a limit on the processes and threads of its user
// (RLIMIT_NPROC), run for real as nobody, for whom the limit is enforced:
// every PDF that can be made is made, with fewer workers where the limit
// allows fewer, and each that cannot is reported in French; never a
// signal, never GLib's English, never a temporary file left.
//
// The limit counts every process and thread of the user on the machine:
// each run is made as a clerk of nobody's group under a user id of this
// test process's own (utilisateurDuTest), which nothing else runs as, not
// even another suite's run of this test, and its limit is what that user
// has just before it (none) plus the room the row gives.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
const std::string SANS_FILS = "PDF non fait : le système refuse les fils d'exécution nécessaires à "
                              "pango (limite de processus ou de fils atteinte)";

// A sanitized build's leak check at the end of a run needs a thread of
// its own, which the limit may refuse.
const std::pair<std::string, std::string> SANS_CONTROLE_DES_FUITES = {"ASAN_OPTIONS",
                                                                      "detect_leaks=0"};

std::vector<std::string> noms(size_t nombre) {
    std::vector<std::string> liste;
    for (int rang = 0; rang < static_cast<int>(nombre); ++rang) {
        char nom[32];
        snprintf(nom, sizeof nom, "Martin2015%04d_1", rang);
        liste.emplace_back(nom);
    }
    return liste;
}

std::vector<Entree> factures(const std::vector<std::string> &liste) {
    std::vector<Entree> entrees;
    for (const std::string &nom : liste) {
        entrees.push_back(fichier(nom, FACTURE));
    }
    return entrees;
}

struct Limite {
    const char *nom;
    size_t factures;
    const char *travaux;
    rlim_t place;      // the processes and threads the run may add to nobody's
    bool toutesFaites; // every PDF is made; else only some may be
};

const Limite LIMITES[] = {
    {"une limite qui permet tout ne change rien", 40, "10", 1000, true},
    {"dix travailleurs permis quelques fils font chaque PDF ou signalent ceux qui manquent", 40,
     "10", 12, false},
    {"un travailleur sans place pour ses fils laisse ses fichiers au premier processus", 8, "2", 9,
     false},
};

// What a run as nobody under the row's limit gives: for each invoice,
// either its PDF, whole, or the French message in its place, in the
// order of the files; nothing else, in the folder or on standard error.
class SousUneLimiteDe_nobody : public testing::TestWithParam<Limite> {};

TEST_P(SousUneLimiteDe_nobody, ChaquePdfEstFaitOuSignale) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the limit is enforced only for a user other than root";
    }
    const Limite &cas = GetParam();
    const std::vector<std::string> liste = noms(cas.factures);
    std::vector<std::string> arguments = {"-j", cas.travaux};
    arguments.insert(arguments.end(), liste.begin(), liste.end());
    Lancement lancement = lancementPdf(arguments, factures(liste));
    lancement.enNobody = true;
    lancement.dossierANobody = true;
    lancement.delai = std::chrono::seconds(60);
    lancement.utilisateur = utilisateurDuTest();
    lancement.limiteProcessus = tachesDe(utilisateurDuTest()) + cas.place;
    lancement.environnement = {SANS_CONTROLE_DES_FUITES};
    const Execution run = executer(lancement);
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    std::vector<std::string> manquants;
    std::vector<Entree> attendus = factures(liste);
    for (const std::string &nom : liste) {
        const bool fait = std::any_of(laisses.begin(), laisses.end(), [&](const Entree &entree) {
            return entree.nom == nom + ".pdf";
        });
        if (fait) {
            attendus.push_back(fichier(nom + ".pdf", UN_PDF));
        } else {
            manquants.push_back(nom);
        }
    }
    const std::string signales = messagesPour(manquants, SANS_FILS);
    EXPECT_OCTETS(signales, run.erreurs);
    EXPECT_EQ(resume(run), signales.empty() ? "exit 0" : "exit 1");
    EXPECT_TRUE(!cas.toutesFaites || signales.empty());
    EXPECT_OCTETS("", run.sortie);
    EXPECT_EQ(decrire(attendus), decrire(sansPdfs(laisses)));
}

INSTANCIER_TABLE(Limites, SousUneLimiteDe_nobody, LIMITES);

// A single process under a limit that leaves no room for a thread: each
// file is reported, and nothing but the invoices is left.
TEST(SansPlacePourUnFil_nobody, ChaqueFichierSignaleEnFrancais) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the limit is enforced only for a user other than root";
    }
    const std::vector<std::string> liste = noms(3);
    std::vector<std::string> arguments = {"-j", "1"};
    arguments.insert(arguments.end(), liste.begin(), liste.end());
    Lancement lancement = lancementPdf(arguments, factures(liste));
    lancement.enNobody = true;
    lancement.dossierANobody = true;
    lancement.utilisateur = utilisateurDuTest();
    lancement.limiteProcessus = tachesDe(utilisateurDuTest()) + 1;
    lancement.environnement = {SANS_CONTROLE_DES_FUITES};
    const Execution run = executer(lancement);
    EXPECT_OCTETS(messagesPour(liste, SANS_FILS), run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_OCTETS("", run.sortie);
    EXPECT_DOSSIER(run.dossier.chemin(), factures(liste));
}

// At the edge: a single process checks that it can run eight threads at
// once besides itself before pango starts any. Room for the process and
// seven is reported, though pango would have needed fewer. (Room for
// eight is no sure success: the threads of the check and pango's own are
// counted until the system releases them, and pango's may be refused
// after the check has passed, with the same message.)
TEST(AuBordDeLaLimite_nobody, LaPlaceDeSeptFilsNeSuffitPas) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the limit is enforced only for a user other than root";
    }
    const std::vector<std::string> liste = noms(1);
    Lancement lancement = lancementPdf({"-j", "1", liste[0]}, factures(liste));
    lancement.enNobody = true;
    lancement.dossierANobody = true;
    lancement.utilisateur = utilisateurDuTest();
    lancement.limiteProcessus = tachesDe(utilisateurDuTest()) + 8;
    lancement.environnement = {SANS_CONTROLE_DES_FUITES};
    const Execution run = executer(lancement);
    EXPECT_OCTETS(messagesPour(liste, SANS_FILS), run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_OCTETS("", run.sortie);
    EXPECT_DOSSIER(run.dossier.chemin(), factures(liste));
}

} // namespace
