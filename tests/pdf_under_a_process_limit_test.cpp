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
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const std::string SANS_FILS = "PDF non fait : le système refuse les fils d'exécution nécessaires à "
                              "pango (limite de processus ou de fils atteinte)";

// A sanitized build's leak check at the end of a run needs a thread of
// its own, which the limit may refuse.
const std::pair<std::string, std::string> SANS_CONTROLE_DES_FUITES = {"ASAN_OPTIONS",
                                                                      "detect_leaks=0"};

struct Limite {
    const char *nom;
    int factures;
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
    const std::vector<std::string> liste = nomsDuLot(0, cas.factures - 1);
    std::vector<std::string> arguments = {"-j", cas.travaux};
    arguments.insert(arguments.end(), liste.begin(), liste.end());
    Lancement lancement = lancementPdf(arguments, facturesDuLot(0, cas.factures - 1, false));
    lancement.enNobody = true;
    lancement.dossierANobody = true;
    lancement.delai = std::chrono::seconds(60);
    lancement.utilisateur = utilisateurDuTest();
    lancement.limiteProcessus = tachesDe(utilisateurDuTest()) + cas.place;
    lancement.environnement = {SANS_CONTROLE_DES_FUITES};
    const Execution run = executer(lancement);
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    std::vector<std::string> manquants;
    std::vector<Entree> attendus = facturesDuLot(0, cas.factures - 1, false);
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

// A single process that the limit leaves too little room for the threads
// it checks for before pango starts any (eight at once besides itself):
// each file is reported, and nothing but the invoices is left. With room
// for seven, pango would have needed fewer. (Room for eight is no sure
// success: the threads of the check and pango's own are counted until the
// system releases them, and pango's may be refused after the check has
// passed, with the same message.)
struct SansPlace {
    const char *nom;
    int factures;
    rlim_t place; // the processes and threads the run may add to nobody's
};

const SansPlace SANS_PLACE[] = {
    {"aucune place pour un fil", 3, 1},
    {"la place de sept fils ne suffit pas", 1, 8},
};

class SansPlacePourLesFils_nobody : public testing::TestWithParam<SansPlace> {};

TEST_P(SansPlacePourLesFils_nobody, ChaqueFichierSignaleEnFrancais) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the limit is enforced only for a user other than root";
    }
    const SansPlace &cas = GetParam();
    const std::vector<std::string> liste = nomsDuLot(0, cas.factures - 1);
    std::vector<std::string> arguments = {"-j", "1"};
    arguments.insert(arguments.end(), liste.begin(), liste.end());
    Lancement lancement = lancementPdf(arguments, facturesDuLot(0, cas.factures - 1, false));
    lancement.enNobody = true;
    lancement.dossierANobody = true;
    lancement.utilisateur = utilisateurDuTest();
    lancement.limiteProcessus = tachesDe(utilisateurDuTest()) + cas.place;
    lancement.environnement = {SANS_CONTROLE_DES_FUITES};
    const Execution run = executer(lancement);
    EXPECT_OCTETS(messagesPour(liste, SANS_FILS), run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_OCTETS("", run.sortie);
    EXPECT_DOSSIER(run.dossier.chemin(), facturesDuLot(0, cas.factures - 1, false));
}

INSTANCIER_TABLE(SansPlace, SansPlacePourLesFils_nobody, SANS_PLACE);

} // namespace
