// A batch shared among worker processes, run for real: the same call
// gives the same messages, in the same order, the same status and the
// same files whether one process makes every PDF or several share them; a
// worker that cannot be started leaves its share to the first process; a
// worker stopped by a signal has its files reported; and a call stopped
// by a signal, or killed outright, leaves only whole PDFs and no
// temporary file, its workers stopped with it.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
const std::string NOTES = "bonjour\n";

// The message of each file when no process can have the threads pango
// starts.
std::string sansFils(const std::vector<std::string> &fichiers) {
    return messagesPour(fichiers, "PDF non fait : le système refuse les fils d'exécution "
                                  "nécessaires à pango (limite de processus ou de fils atteinte)");
}

template <typename T> std::vector<T> ensemble(std::vector<std::vector<T>> parties) {
    std::vector<T> tout;
    for (std::vector<T> &partie : parties) {
        tout.insert(tout.end(), partie.begin(), partie.end());
    }
    return tout;
}

struct Lot {
    const char *nom;
    std::vector<std::string> fichiers;
    std::vector<Entree> avant;
    std::string erreurs;
    int statut;
    std::vector<Entree> apres;
    std::string panne = ""; // the system call the test build fails
};

const Lot LOTS[] = {
    {"seize factures", nomsDuLot(0, 15), facturesDuLot(0, 15, false), "", 0,
     facturesDuLot(0, 15, true)},
    {"des fichiers mauvais parmi les bons",
     ensemble<std::string>({nomsDuLot(0, 2),
                            {"notes"},
                            nomsDuLot(3, 5),
                            {"absent"},
                            nomsDuLot(6, 8),
                            {"d"},
                            nomsDuLot(9, 10),
                            {"vide"}}),
     ensemble<Entree>({facturesDuLot(0, 10, false),
                       {fichier("notes", NOTES), dossier("d"), fichier("vide", "")}}),
     "facture-pdf: notes:1: l'en-tête de la facture : « Ombrelune » attendu\n"
     "facture-pdf: absent: fichier introuvable\n"
     "facture-pdf: d: est un dossier, pas une facture\n"
     "facture-pdf: vide: fichier vide : la facture n'a pas été enregistrée\n",
     1,
     ensemble<Entree>({facturesDuLot(0, 10, true),
                       {fichier("notes", NOTES), dossier("d"), fichier("vide", "")}})},
    {"un travailleur qui ne peut naitre laisse sa part au premier processus", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "bifurquer:3:11"},
    {"le premier processus fait tout quand aucun travailleur ne peut naitre", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "bifurquer:1:11"},
    {"le premier processus fait tout quand aucun tube ne peut se faire", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "creerTube:1:24"},
    {"chaque fichier signale quand aucun processus ne peut avoir les fils de pango",
     nomsDuLot(0, 15), facturesDuLot(0, 15, false), sansFils(nomsDuLot(0, 15)), 1,
     facturesDuLot(0, 15, false), "creerFil:5:11"},
    {"les tubes lus tour a tour quand poll manque de memoire", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true),
     "guetter:1:12,guetter:2:12,guetter:3:12,guetter:9:12"},
    {"les tubes lus tour a tour quand poll manque toujours de memoire", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "guetter:0:12"},
    {"un travailleur qui ne peut suivre son parent rend sa part", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "suivreParent:1:22"},
    {"un travailleur qui ne peut ecrire dans son tube rend sa part", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "dupliquer:1:24"},
    {"la lecture d'un tube interrompue reprend", nomsDuLot(0, 15), facturesDuLot(0, 15, false), "",
     0, facturesDuLot(0, 15, true), "lire:1:4"},
    {"l'attente d'un travailleur interrompue reprend", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "attendreFin:1:4"},
    {"un travailleur dont la fin est inconnue a marque chacun de ses fichiers", nomsDuLot(0, 15),
     facturesDuLot(0, 15, false), "", 0, facturesDuLot(0, 15, true), "attendreFin:2:10"},
};

class LotEnTravailleurs : public testing::TestWithParam<Lot> {};

// The same call, made by one process and by four.
TEST_P(LotEnTravailleurs, DonneCeQueDonneUnSeulProcessus) {
    const Lot &lot = GetParam();
    for (const char *travaux : {"1", "4"}) {
        SCOPED_TRACE(std::string("-j ") + travaux);
        std::vector<std::string> arguments = {"-j", travaux};
        arguments.insert(arguments.end(), lot.fichiers.begin(), lot.fichiers.end());
        Lancement lancement = lancementPdf(arguments, lot.avant);
        surLaCouture(&lancement, lot.panne);
        const Execution run = executer(lancement);
        EXPECT_OCTETS(lot.erreurs, run.erreurs);
        EXPECT_EQ(resume(run), "exit " + std::to_string(lot.statut));
        EXPECT_OCTETS("", run.sortie);
        EXPECT_EQ(decrire(lot.apres), decrire(sansPdfs(inventorier(run.dossier.chemin()))));
    }
}

INSTANCIER_TABLE_ESSAI(Lots, LotEnTravailleurs, LOTS, panne);

// Each worker is stopped by SIGTERM in the middle of its first PDF: it
// removes its temporary file, and the first process reports each of its
// files.
TEST(TravailleurArrete, SesFichiersSontSignales_essai) {
    Lancement lancement = lancementPdf(ensemble<std::string>({{"-j", "2"}, nomsDuLot(0, 7)}),
                                       facturesDuLot(0, 7, false));
    surLaCouture(&lancement, {{"FACTURE_PDF_ESSAI_SIGNAL", "15"}});
    const Execution run = executer(lancement);
    EXPECT_OCTETS(messagesPour(nomsDuLot(0, 7), "PDF non fait : le processus qui le faisait a été "
                                                "arrêté par le signal SIGTERM"),
                  run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_DOSSIER(run.dossier.chemin(), facturesDuLot(0, 7, false));
}

// A worker whose first process is already gone as it starts ends at
// once: the first process, here still alive, reports its files and makes
// the others itself. The worker was given to init, or to a reaper whose
// number is above every process's (pid_max's largest, 2^22).
TEST(TravailleurOrphelin, FinitSansRienFaire_essai) {
    for (const char *panne : {"parent:1:0", "parent:1:4194304"}) {
        SCOPED_TRACE(panne);
        Lancement lancement = lancementPdf(ensemble<std::string>({{"-j", "4"}, nomsDuLot(0, 15)}),
                                           facturesDuLot(0, 15, false));
        surLaCouture(&lancement, panne);
        const Execution run = executer(lancement);
        EXPECT_OCTETS(
            messagesPour(nomsDuLot(0, 3),
                         "PDF non fait : le processus qui le faisait a fini avant lui (état 1)"),
            run.erreurs);
        EXPECT_EQ(resume(run), "exit 1");
        EXPECT_OCTETS("", run.sortie);
        EXPECT_EQ(
            decrire(ensemble<Entree>({facturesDuLot(0, 3, false), facturesDuLot(4, 15, true)})),
            decrire(sansPdfs(inventorier(run.dossier.chemin()))));
    }
}

// ---- A call stopped from outside ----------------------------------------

// The entries of the folder that are not whole: temporary files, and PDFs
// cut short.
std::vector<std::string> pasEntieres(const std::vector<Entree> &entrees) {
    std::vector<std::string> noms;
    for (const Entree &entree : entrees) {
        const bool pdf = entree.nom.ends_with(".pdf");
        if ((pdf && sansPdf(entree.contenu) != UN_PDF) || (!pdf && entree.contenu != FACTURE)) {
            noms.push_back(entree.nom);
        }
    }
    return noms;
}

// A read of a worker's pipe that fails leaves the outcome of its files
// unknown: the worker is stopped, each of its files is reported as
// uncertain (never as made, nor as not made), and the first process makes
// the files of the workers it has not started. Whatever the worker made
// before it was stopped is whole; nothing else is left.
TEST(MessagesIllisibles, LesFichiersDuTravailleurSontIncertains_essai) {
    Lancement lancement = lancementPdf(ensemble<std::string>({{"-j", "2"}, nomsDuLot(0, 7)}),
                                       facturesDuLot(0, 7, false));
    surLaCouture(&lancement, "lire:1:5");
    const Execution run = executer(lancement);
    EXPECT_OCTETS(messagesPour(nomsDuLot(0, 3),
                               "PDF incertain : les messages du processus qui le "
                               "faisait n'ont pu être lus (Erreur d'entrée/sortie)"),
                  run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    EXPECT_EQ(pasEntieres(laisses), std::vector<std::string>{});
    for (const Entree &attendue : facturesDuLot(4, 7, true)) {
        EXPECT_TRUE(std::any_of(laisses.begin(), laisses.end(), [&](const Entree &entree) {
            return entree.nom == attendue.nom;
        })) << attendue.nom;
    }
}

// The PDFs in dossier, counted by their names alone: a call may be
// renaming or removing its files meanwhile, which no reading must meet.
size_t pdfs(const std::string &dossier) {
    size_t nombre = 0;
    for (const std::filesystem::directory_entry &entree :
         std::filesystem::directory_iterator(dossier)) {
        nombre += entree.path().extension() == ".pdf" ? 1 : 0;
    }
    return nombre;
}

// Starts facture-pdf -j 4 on the invoices in dossier, its standard error
// into erreurs; the child dies with the test.
pid_t demarrer(const std::string &dossier, const std::vector<std::string> &fichiers, int erreurs) {
    std::vector<std::string> arguments = {programmePdf(), "-j", "4"};
    arguments.insert(arguments.end(), fichiers.begin(), fichiers.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(dossier.c_str()) == 0 && dup2(erreurs, STDERR_FILENO) >= 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    return pid;
}

bool attendre(const std::function<bool()> &condition) {
    for (int essai = 0; essai < 4000; ++essai) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Every orphaned worker comes to the test process, made their reaper: all
// are waited for, until none is left.
bool recolterLesOrphelins() {
    return attendre([] {
        pid_t fini = 0;
        do {
            fini = waitpid(-1, nullptr, WNOHANG);
        } while (fini > 0);
        return fini < 0 && errno == ECHILD;
    });
}

// SIGTERM reaches the first process alone, which stops its workers and
// waits for them before it ends: once it has ended, nothing in the folder
// changes any more. SIGKILL leaves the workers to the kernel, which sends
// each SIGTERM. Either way the call stops short of its 400 PDFs, and
// leaves only whole ones, and nothing on standard error.
TEST(AppelArrete, NeLaisseQueDesPdfEntiers) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::vector<std::string> fichiers = nomsDuLot(0, 399);
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        const DossierTemporaire dossier;
        const DossierTemporaire ailleurs;
        preparerDossier(dossier.chemin(), facturesDuLot(0, 399, false));
        const std::string journal = ailleurs.chemin() + "/erreurs";
        const int erreurs = open(journal.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(erreurs, 0);
        const pid_t pid = demarrer(dossier.chemin(), fichiers, erreurs);
        close(erreurs);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(attendre([&] { return pdfs(dossier.chemin()) > 0; }));
        kill(pid, signal);
        int etat = 0;
        if (!attendre([&] { return waitpid(pid, &etat, WNOHANG) == pid; })) {
            kill(pid, SIGKILL);
            waitpid(pid, &etat, 0);
            ADD_FAILURE() << "the call did not end after " << sigabbrev_np(signal);
        }
        // After SIGKILL the workers may still be at work: the folder is
        // read once they have all ended.
        std::vector<Entree> aSaFin;
        if (signal == SIGTERM) {
            aSaFin = inventorier(dossier.chemin());
        }
        EXPECT_TRUE(recolterLesOrphelins());
        const std::vector<Entree> laisses = inventorier(dossier.chemin());
        EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == signal) << etat;
        if (signal == SIGTERM) {
            EXPECT_EQ(decrire(aSaFin), decrire(laisses));
        }
        EXPECT_EQ(pasEntieres(laisses), std::vector<std::string>{});
        EXPECT_LT(pdfs(dossier.chemin()), fichiers.size());
        EXPECT_OCTETS("", lireFichier(journal));
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
