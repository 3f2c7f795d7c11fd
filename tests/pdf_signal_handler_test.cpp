// The handler facture-pdf sets for SIGINT, SIGTERM, SIGHUP and SIGQUIT, run
// in process: it removes the temporary file whose name is held and nothing
// else, then raises the signal again with its default action. The
// end-to-end runs show a real signal ending a run with its temporary file
// removed (pdf_durability_test); here the handler runs where its work can
// be seen step by step, on SIGURG, whose default action is to be ignored,
// held blocked so that the signal raised again stays pending; and in a
// child of the test, stopped by a real signal while it waits for a worker,
// that a second signal waits until the handler is done.
#include "companion/signals.hpp"
#include "companion/temporary_file.hpp"
#include "support/bytes.hpp"
#include "support/directory.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The name of an entry, without its folder.
std::string sansDossier(const std::string &chemin) {
    return chemin.substr(chemin.rfind('/') + 1);
}

// What the handler leaves of SIGURG, held blocked while it runs: whether
// the signal raised again is pending, and whether its action is the
// default again.
struct Relance {
    bool pendant;
    bool parDefaut;
};

Relance nettoyerSurSigurg() {
    sigset_t urg;
    sigemptyset(&urg);
    sigaddset(&urg, SIGURG);
    sigset_t ancien;
    sigprocmask(SIG_BLOCK, &urg, &ancien);
    nettoyer(SIGURG);
    sigset_t pendants;
    sigpending(&pendants);
    struct sigaction action {};
    sigaction(SIGURG, nullptr, &action);
    sigprocmask(SIG_SETMASK, &ancien, nullptr);
    return {sigismember(&pendants, SIGURG) == 1, action.sa_handler == SIG_DFL};
}

TEST(GestionnaireDeSignal, OteLeFichierRetenuSeulEtRelanceLeSignal) {
    for (const bool oublie : {false, true}) {
        SCOPED_TRACE(oublie ? "name let go" : "name held");
        const DossierTemporaire dossier;
        std::string nom;
        const int descripteur = creerTemporaire(dossier.chemin(), &nom);
        ASSERT_GE(descripteur, 0);
        close(descripteur);
        if (oublie) {
            oublierTemporaire();
        }
        const Relance relance = nettoyerSurSigurg();
        EXPECT_TRUE(relance.pendant);
        EXPECT_TRUE(relance.parDefaut);
        const std::vector<Entree> laisses =
            oublie ? std::vector<Entree>{fichier(sansDossier(nom), "")} : std::vector<Entree>{};
        EXPECT_EQ(decrire(laisses), decrire(inventorier(dossier.chemin())));
    }
}

// The longest name open takes, PATH_MAX less its ending byte, is held
// whole: the handler removes that very file. Its folder is made of nested
// folders, each name under NAME_MAX.
TEST(GestionnaireDeSignal, OteLeFichierAuNomLePlusLong) {
    const DossierTemporaire dossier;
    const std::string fin = "/.facture-pdf-" + std::to_string(getpid()) + "-0.tmp";
    std::string profond = dossier.chemin();
    const auto manque = [&] { return PATH_MAX - 1 - fin.size() - profond.size(); };
    while (manque() > 0) {
        profond += "/" + std::string(manque() > 201 ? 100 : manque() - 1, 'd');
        ASSERT_EQ(mkdir(profond.c_str(), 0700), 0) << profond.size();
    }
    std::string nom;
    const int descripteur = creerTemporaire(profond, &nom);
    ASSERT_GE(descripteur, 0);
    close(descripteur);
    ASSERT_EQ(nom, profond + fin);
    ASSERT_EQ(nom.size(), 4095U);
    EXPECT_TRUE(nettoyerSurSigurg().pendant);
    EXPECT_EQ(decrire({}), decrire(inventorier(profond)));
}

// A line of /proc/PID/status, such as "SigBlk:\t0000000000004007".
std::string ligneDEtat(pid_t pid, const std::string &cle) {
    std::ifstream etat("/proc/" + std::to_string(pid) + "/status");
    for (std::string ligne; std::getline(etat, ligne);) {
        if (ligne.starts_with(cle + ":")) {
            return ligne;
        }
    }
    return "";
}

// The worker the handler waits for: it writes the number of each signal
// it gets into rapport, says on pret that it does, and ends once jeton is
// closed.
int rapportDuTravailleur = -1;
void rapporter(int signal) {
    const char numero = static_cast<char>(signal);
    (void)!write(rapportDuTravailleur, &numero, 1);
}

[[noreturn]] void travailler(int rapport, int jeton, int pret) {
    rapportDuTravailleur = rapport;
    struct sigaction action {};
    action.sa_handler = rapporter;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    (void)!write(pret, "t", 1);
    char octet = 0;
    while (read(jeton, &octet, 1) != 0) {
    }
    _exit(0);
}

// The process under test: it knows the worker and holds a temporary
// file, says it is ready, then waits for a signal.
[[noreturn]] void attendreUnSignal(const std::string &dossier, pid_t travailleur, int pret) {
    std::string nom;
    if (creerTemporaire(dossier, &nom) < 0) {
        _exit(127);
    }
    const sigset_t masque = retenirSignaux();
    retenirTravailleur(0, travailleur);
    rendreSignaux(masque);
    installerNettoyage();
    (void)!write(pret, "p", 1);
    for (;;) {
        pause();
    }
}

// What the test starts, ended whatever happens: the worker ends once its
// token's pipe is closed, the process under test is killed and reaped.
struct Processus {
    pid_t pid = -1;
    int jeton = -1;
    ~Processus() {
        close(jeton);
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// SIGTERM stops the worker and waits for it; SIGINT, sent meanwhile,
// waits: the handler runs with SIGHUP, SIGINT, SIGQUIT and SIGTERM held
// (bits 1, 2, 3 and 15: 0x4007), and the worker never gets SIGINT. Once
// the worker has ended, the process ends of SIGTERM, raised again, its
// temporary file removed.
TEST(GestionnaireDeSignal, UnSecondSignalAttendLaFinDuPremier) {
    const DossierTemporaire dossier;
    int pret[2];
    int rapport[2];
    int jeton[2];
    ASSERT_EQ(pipe(pret), 0);
    ASSERT_EQ(pipe(rapport), 0);
    ASSERT_EQ(pipe(jeton), 0);
    Processus enfant;
    enfant.jeton = jeton[1];
    enfant.pid = fork();
    if (enfant.pid == 0) {
        close(pret[0]);
        close(rapport[0]);
        close(jeton[1]);
        const pid_t travailleur = fork();
        if (travailleur == 0) {
            travailler(rapport[1], jeton[0], pret[1]);
        }
        // Held as a worker, -1 would have the handler signal every process.
        if (travailleur < 0) {
            _exit(127);
        }
        close(rapport[1]);
        close(jeton[0]);
        attendreUnSignal(dossier.chemin(), travailleur, pret[1]);
    }
    close(pret[1]);
    close(rapport[1]);
    close(jeton[0]);
    ASSERT_GT(enfant.pid, 0);
    char octet = 0;
    for (int prets = 0; prets < 2; ++prets) {
        ASSERT_EQ(read(pret[0], &octet, 1), 1);
    }
    close(pret[0]);
    kill(enfant.pid, SIGTERM);
    ASSERT_EQ(read(rapport[0], &octet, 1), 1);
    EXPECT_EQ(octet, SIGTERM);
    EXPECT_EQ(ligneDEtat(enfant.pid, "SigBlk"), "SigBlk:\t0000000000004007");
    kill(enfant.pid, SIGINT);
    EXPECT_EQ(ligneDEtat(enfant.pid, "ShdPnd"), "ShdPnd:\t0000000000000002");
    close(enfant.jeton);
    enfant.jeton = -1;
    int etat = 0;
    ASSERT_EQ(waitpid(enfant.pid, &etat, 0), enfant.pid);
    enfant.pid = -1;
    EXPECT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGTERM) << etat;
    std::string recus;
    while (read(rapport[0], &octet, 1) == 1) {
        recus += octet;
    }
    close(rapport[0]);
    EXPECT_OCTETS("", recus);
    EXPECT_EQ(decrire({}), decrire(inventorier(dossier.chemin())));
}

// In a PID namespace of its own, whose process 1 is the sentinel: a worker
// knows the process 1 as a worker, forgets its workers as a new worker
// does, then runs the handler for SIGINT, held. Ends with 0 once both have
// ended.
[[noreturn]] void signalerDansUnEspace(int rapport) {
    int jeton[2];
    int pret[2];
    if (unshare(CLONE_NEWPID) != 0 || pipe(jeton) != 0 || pipe(pret) != 0) {
        _exit(126);
    }
    const pid_t sentinelle = fork();
    if (sentinelle == 0) {
        close(jeton[1]);
        close(pret[0]);
        travailler(rapport, jeton[0], pret[1]);
    }
    close(jeton[0]);
    close(pret[1]);
    close(rapport);
    char octet = 0;
    if (sentinelle < 0 || read(pret[0], &octet, 1) != 1) {
        _exit(125);
    }
    const pid_t travailleur = fork();
    if (travailleur == 0) {
        retenirTravailleur(0, 1);
        oublierTravailleurs();
        sigset_t interruption;
        sigemptyset(&interruption);
        sigaddset(&interruption, SIGINT);
        sigprocmask(SIG_BLOCK, &interruption, nullptr);
        nettoyer(SIGINT);
        _exit(0);
    }
    close(jeton[1]);
    int etat = 0;
    const bool fini = travailleur > 0 && waitpid(travailleur, &etat, 0) == travailleur &&
                      WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
    waitpid(sentinelle, nullptr, 0);
    _exit(fini ? 0 : 124);
}

// A new worker forgets the workers of the process it was started from: on
// a signal, its handler signals none of them, nor the process 1 (init, to
// which a slot left at 1 would send the signal). The process 1 here is a
// sentinel of the test's, which writes down each signal it gets.
TEST(GestionnaireDeSignal, UnTravailleurNeSignalePersonne) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a PID namespace";
    }
    int rapport[2];
    ASSERT_EQ(pipe(rapport), 0);
    Processus espace;
    espace.pid = fork();
    if (espace.pid == 0) {
        close(rapport[0]);
        signalerDansUnEspace(rapport[1]);
    }
    close(rapport[1]);
    ASSERT_GT(espace.pid, 0);
    int etat = 0;
    ASSERT_EQ(waitpid(espace.pid, &etat, 0), espace.pid);
    espace.pid = -1;
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << etat;
    std::string recus;
    char octet = 0;
    while (read(rapport[0], &octet, 1) == 1) {
        recus += octet;
    }
    close(rapport[0]);
    EXPECT_OCTETS("", recus);
}

} // namespace
