// The sharing of a batch among worker processes, run in process with a
// work of the test's own in place of the making of PDFs: how many workers
// a call starts and which files each takes, the order in which their
// messages come out whatever order they end in, the status of the whole,
// the files of a worker that died, and the signal handler stopping the
// workers and waiting for them.
#include "companion/signals.hpp"
#include "companion/system.hpp"
#include "companion/temporary_file.hpp"
#include "companion/workers.hpp"
#include "pdf/fonts.hpp"
#include "pdf/pdf.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/directory.hpp"
#include "support/pdf_seam.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glib.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The names f0, f1... as a call's arguments give them.
struct Noms {
    std::vector<std::string> textes;
    std::vector<const char *> arguments;
};

Noms fichiers(size_t nombre) {
    Noms noms;
    for (size_t i = 0; i < nombre; ++i) {
        noms.textes.push_back("f" + std::to_string(i));
    }
    for (const std::string &texte : noms.textes) {
        noms.arguments.push_back(texte.c_str());
    }
    return noms;
}

// What a call of repartir wrote on standard error, and its status.
struct Repartition {
    std::string erreurs;
    int statut;
};

// repartir returns in the test's process alone: each worker ends at the
// end of its share.
Repartition repartirEnCapturant(const Noms &noms, int travaux, const Travail &travail) {
    testing::internal::CaptureStderr();
    const int statut = repartir(noms.arguments, travaux, travail);
    return {testing::internal::GetCapturedStderr(), statut};
}

// A work that says which files it was given, and whether in a worker.
int direSaPart(size_t debut, size_t fin, bool marquer) {
    marquerPret();
    signaler("part " + std::to_string(debut) + "-" + std::to_string(fin) +
             (marquer ? " dans un travailleur" : " dans le processus"));
    for (size_t i = debut; i < fin; ++i) {
        if (marquer) {
            marquerFichier(true);
        }
    }
    return STATUT_FAIT;
}

struct Partage {
    const char *titre;
    size_t fichiers;
    int travaux;
    int processeurs; // what the seam gives, for travaux 0
    std::string erreurs;
};

const Partage PARTAGES[] = {
    {"trop peu de fichiers pour deux", 7, 4, 1, "facture-pdf: part 0-7 dans le processus\n"},
    {"un seul processus demande", 40, 1, 8, "facture-pdf: part 0-40 dans le processus\n"},
    {"deux parts de quatre", 8, 4, 1,
     "facture-pdf: part 0-4 dans un travailleur\nfacture-pdf: part 4-8 dans un travailleur\n"},
    {"des parts inegales", 14, 3, 1,
     "facture-pdf: part 0-4 dans un travailleur\nfacture-pdf: part 4-9 dans un travailleur\n"
     "facture-pdf: part 9-14 dans un travailleur\n"},
    {"un par processeur", 100, 0, 2,
     "facture-pdf: part 0-50 dans un travailleur\nfacture-pdf: part 50-100 dans un "
     "travailleur\n"},
    {"aucun processeur connu", 100, 0, 0, "facture-pdf: part 0-100 dans le processus\n"},
};

TEST(Travailleurs, ChaqueAppelPartageSesFichiersEnPartsConsecutives) {
    for (const Partage &cas : PARTAGES) {
        SCOPED_TRACE(cas.titre);
        injectionPdf.processeurs = cas.processeurs;
        const Repartition fait =
            repartirEnCapturant(fichiers(cas.fichiers), cas.travaux, direSaPart);
        EXPECT_OCTETS(cas.erreurs, fait.erreurs);
        EXPECT_EQ(fait.statut, STATUT_FAIT);
    }
    injectionPdf.processeurs = 1;
}

// A failure injection exported in the shell that runs the tests reaches
// the seam program alone: here, linked with the same seam, every call is
// the library's and the processors are the seam's one.
TEST(Travailleurs, UneInjectionExporteeNAtteintAucunTestEnProcessus) {
    setenv("FACTURE_PDF_ESSAI_ECHEC", "bifurquer:1:11,creerTube:1:24,ouvrir:1:13", 1);
    setenv("FACTURE_PDF_ESSAI_PROCESSEURS", "1000", 1);
    setenv("FACTURE_PDF_ESSAI_SIGNAL", "9", 1);
    const int descripteur = systeme::ouvrir("/dev/null", O_WRONLY | O_CLOEXEC, 0);
    EXPECT_GE(descripteur, 0);
    EXPECT_EQ(systeme::ecrire(descripteur, "x", 1), 1);
    systeme::fermer(descripteur);
    EXPECT_EQ(systeme::processeurs(), 1);
    const Repartition fait = repartirEnCapturant(fichiers(8), 2, direSaPart);
    unsetenv("FACTURE_PDF_ESSAI_ECHEC");
    unsetenv("FACTURE_PDF_ESSAI_PROCESSEURS");
    unsetenv("FACTURE_PDF_ESSAI_SIGNAL");
    EXPECT_OCTETS(
        "facture-pdf: part 0-4 dans un travailleur\nfacture-pdf: part 4-8 dans un travailleur\n",
        fait.erreurs);
}

// At most TRAVAILLEURS_MAX workers, however many files and processors.
TEST(Travailleurs, PasPlusQueLeMaximum) {
    injectionPdf.processeurs = 1000;
    const Repartition fait = repartirEnCapturant(fichiers(1000), 0, direSaPart);
    injectionPdf.processeurs = 1;
    size_t parts = 0;
    for (size_t ligne = fait.erreurs.find(" dans un travailleur"); ligne != std::string::npos;
         ligne = fait.erreurs.find(" dans un travailleur", ligne + 1)) {
        ++parts;
    }
    EXPECT_EQ(parts, static_cast<size_t>(TRAVAILLEURS_MAX)) << fait.erreurs;
}

// The first worker is the slowest and the last the quickest: the messages
// still come out in the order of the files, each whole.
TEST(Travailleurs, LesMessagesSortentDansLOrdreDesFichiers) {
    const Noms noms = fichiers(12);
    const Travail travail = [&](size_t debut, size_t fin, bool) {
        marquerPret();
        std::this_thread::sleep_for(std::chrono::milliseconds(60 * (12 - debut) / 4));
        for (size_t i = debut; i < fin; ++i) {
            signalerFichier(noms.textes[i], "message");
            marquerFichier(true);
        }
        return STATUT_FAIT;
    };
    const Repartition fait = repartirEnCapturant(noms, 3, travail);
    std::string attendu;
    for (const std::string &nom : noms.textes) {
        attendu += "facture-pdf: " + nom + ": message\n";
    }
    EXPECT_OCTETS(attendu, fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_FAIT);
}

// The status of the whole comes from the marks: one file not made in one
// worker makes it 1.
TEST(Travailleurs, UnFichierNonFaitDonneUn) {
    const Travail travail = [](size_t debut, size_t fin, bool) {
        marquerPret();
        for (size_t i = debut; i < fin; ++i) {
            marquerFichier(i != 6);
        }
        return STATUT_FAIT;
    };
    const Repartition fait = repartirEnCapturant(fichiers(8), 2, travail);
    EXPECT_OCTETS("", fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_ECHEC);
}

// A worker that dies after its first file: each of its other files is
// reported, in its place among the messages, and the call gives 1.
TEST(Travailleurs, LesFichiersDUnTravailleurMortSontSignales) {
    const Noms noms = fichiers(12);
    const Travail travail = [&](size_t debut, size_t fin, bool) {
        marquerPret();
        for (size_t i = debut; i < fin; ++i) {
            signalerFichier(noms.textes[i], "fait");
            marquerFichier(true);
            if (debut == 4) {
                raise(SIGKILL);
            }
        }
        return STATUT_FAIT;
    };
    const Repartition fait = repartirEnCapturant(noms, 3, travail);
    std::string attendu;
    for (size_t i = 0; i < noms.textes.size(); ++i) {
        attendu += "facture-pdf: " + noms.textes[i] +
                   (i < 5 || i >= 8 ? ": fait\n"
                                    : ": PDF non fait : le processus qui le faisait a été arrêté "
                                      "par le signal SIGKILL\n");
    }
    EXPECT_OCTETS(attendu, fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_ECHEC);
}

struct Fin {
    const char *titre;
    int etat;
    std::string texte;
};

TEST(Travailleurs, LaFinDUnTravailleurDite) {
    const Fin FINS[] = {
        {"un signal", SIGTERM, "le processus qui le faisait a été arrêté par le signal SIGTERM"},
        {"un signal sans nom", SIGRTMIN + 1,
         "le processus qui le faisait a été arrêté par le signal SIG" +
             std::to_string(SIGRTMIN + 1)},
        {"une fin trop tot", W_EXITCODE(3, 0),
         "le processus qui le faisait a fini avant lui (état 3)"},
    };
    for (const Fin &fin : FINS) {
        SCOPED_TRACE(fin.titre);
        EXPECT_EQ(finDeTravailleur(fin.etat), fin.texte);
    }
}

// The process numbers the workers wrote into a file, one to a line.
std::vector<pid_t> pidsLus(const std::string &fichier) {
    std::vector<pid_t> pids;
    std::ifstream lus(fichier);
    for (pid_t pid = 0; lus >> pid;) {
        pids.push_back(pid);
    }
    return pids;
}

// The workers of a test, ended whatever happens: each one still a child
// of the test is killed and reaped as the test ends.
struct TravailleursDuTest {
    std::string pids;
    ~TravailleursDuTest() {
        for (const pid_t pid : pidsLus(pids)) {
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
};

// The handler run as SIGTERM runs it, in the first process's thread,
// which holds it back while it starts a worker and writes down its
// number; the signal it raises again, held while it runs, is counted
// rather than left to end the test.
volatile sig_atomic_t relances = 0;

void compterRelance(int) {
    relances = relances + 1;
}

void nettoyerSansFinir(int signal) {
    nettoyer(signal);
    ::signal(signal, compterRelance);
}

// The handler, run while the workers wait, sends each the signal and
// waits for its end before it returns: the first process then finds each
// already reaped, and says so of each file. The workers die of SIGTERM's
// default action. SIGTERM comes from a thread of the test's once both
// workers have written their numbers: it is handled once the first
// process knows both, whatever the order in which they run.
TEST(Travailleurs, LeGestionnaireArreteChaqueTravailleurEtLAttend) {
    const DossierTemporaire dossier;
    const TravailleursDuTest travailleurs{dossier.chemin() + "/pids"};
    const Travail travail = [&](size_t, size_t, bool) {
        signal(SIGTERM, SIG_DFL);
        marquerPret();
        std::ofstream(travailleurs.pids, std::ios::app) << getpid() << '\n';
        pause();
        return STATUT_FAIT;
    };
    struct sigaction action {};
    action.sa_handler = nettoyerSansFinir;
    struct sigaction ancienne {};
    sigaction(SIGTERM, &action, &ancienne);
    relances = 0;
    const pthread_t premier = pthread_self();
    std::vector<pid_t> arretes;
    std::thread envoi([&] {
        for (int essai = 0; essai < 1000 && arretes.size() < 2; ++essai) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            arretes = pidsLus(travailleurs.pids);
        }
        pthread_kill(premier, SIGTERM);
    });
    const Repartition fait = repartirEnCapturant(fichiers(8), 2, travail);
    envoi.join();
    sigaction(SIGTERM, &ancienne, nullptr);
    std::string attendu;
    for (size_t i = 0; i < 8; ++i) {
        attendu += "facture-pdf: f" + std::to_string(i) +
                   ": PDF non fait : la fin du processus qui le faisait est inconnue (Aucun "
                   "processus enfant)\n";
    }
    EXPECT_OCTETS(attendu, fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_ECHEC);
    EXPECT_EQ(relances, 1);
    EXPECT_EQ(arretes.size(), 2u);
    for (const pid_t pid : arretes) {
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "worker " << pid << " not reaped";
    }
}

// ---- Files handed back ----------------------------------------------------

// What a worker does, by its first file.
enum class Conduite {
    Fait,            // makes its files
    MeurtAvantPret,  // dies before it says it is ready
    RendTout,        // cannot make any: hands them all back
    RendApresUn,     // makes its first file, then hands the others back
    AttendLeSuivant, // once ready, waits for the next worker's token, then for its end
    MeurtApresUn,    // once ready, holds the lock, makes its first file, gives the token, dies
    SArreteSeul,     // once ready, holds the lock, gives the token, runs the SIGTERM handler
};

struct Reprise {
    const char *nom;
    size_t fichiers;
    int travaux;
    std::vector<std::pair<size_t, Conduite>> conduites; // by a worker's first file; Fait if none
    size_t sansFils;                                    // the first process abandons there
    std::vector<std::string> faits; // per file: "T" by a worker, "P" by the first process,
                                    // "-" reported for want of threads, "K" its worker killed,
                                    // "S" its worker stopped by SIGTERM, "I" its worker's
                                    // messages unreadable
    int statut;
    const char *pannes = ""; // the seam's failures, as lirePannes reads them
};

constexpr size_t JAMAIS = static_cast<size_t>(-1);

Conduite conduiteDe(const Reprise &cas, size_t debut) {
    for (const auto &[premier, conduite] : cas.conduites) {
        if (premier == debut) {
            return conduite;
        }
    }
    return Conduite::Fait;
}

// The token a worker gives the one before it, and the lock it holds until
// it ends, made anew by each call: the earlier worker carries on only
// once the later one has ended, whatever the order in which they run.
int jeton[2] = {-1, -1};
std::string verrou;

void attendreLeSuivant() {
    char octet = 0;
    const int tenu = open(verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (read(jeton[0], &octet, 1) != 1 || tenu < 0 || flock(tenu, LOCK_EX) != 0) {
        _exit(125);
    }
    close(tenu);
}

// Holds the lock until the process ends.
void tenirLeVerrou() {
    const int tenu = open(verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (tenu < 0 || flock(tenu, LOCK_EX) != 0) {
        _exit(125);
    }
}

void donnerLeJeton() {
    if (write(jeton[1], "j", 1) != 1) {
        _exit(125);
    }
}

// What a worker does once ready, before its first file: it waits for the
// next one to end, or holds the lock until its own end, and may then stop
// itself as SIGTERM's handler does.
void uneFoisPret(Conduite conduite) {
    if (conduite == Conduite::AttendLeSuivant) {
        attendreLeSuivant();
    }
    if (conduite == Conduite::MeurtApresUn || conduite == Conduite::SArreteSeul) {
        tenirLeVerrou();
    }
    if (conduite == Conduite::SArreteSeul) {
        donnerLeJeton();
        nettoyer(SIGTERM);
    }
}

void faireDansUnTravailleur(const Noms &noms, Conduite conduite, size_t debut, size_t fin) {
    if (conduite == Conduite::MeurtAvantPret) {
        raise(SIGKILL);
    }
    if (conduite == Conduite::RendTout) {
        abandonner();
    }
    marquerPret();
    uneFoisPret(conduite);
    for (size_t i = debut; i < fin; ++i) {
        if (conduite == Conduite::RendApresUn && i > debut) {
            abandonner();
        }
        signalerFichier(noms.textes[i], "fait dans un travailleur");
        marquerFichier(true);
        if (conduite == Conduite::MeurtApresUn) {
            donnerLeJeton();
            raise(SIGKILL);
        }
    }
}

void faireDansLePremier(const Noms &noms, size_t sansFils, size_t debut, size_t fin) {
    for (size_t i = debut; i < fin; ++i) {
        commencerFichier(i);
        if (i == sansFils) {
            abandonner();
        }
        signalerFichier(noms.textes[i], "fait dans le processus");
    }
}

// The corps in a child of the test, which ends with its status as the
// program ends, its standard error into a file; killed past ten seconds.
// Gives what it wrote, and how it ended.
std::pair<std::string, std::string> dansUnEnfant(const std::function<int()> &corps) {
    const DossierTemporaire dossier;
    const std::string journal = dossier.chemin() + "/erreurs";
    const pid_t enfant = fork();
    // No child: kill(2) and waitpid(2) are never given -1, which would
    // reach every process.
    if (enfant < 0) {
        return {"", "fork impossible"};
    }
    if (enfant == 0) {
        if (freopen(journal.c_str(), "w", stderr) == nullptr) {
            _exit(127);
        }
        setvbuf(stderr, nullptr, _IONBF, 0);
        exit(corps());
    }
    int etat = 0;
    for (int essai = 0; essai < 2000 && waitpid(enfant, &etat, WNOHANG) == 0; ++essai) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (kill(enfant, SIGKILL) == 0) {
        waitpid(enfant, &etat, 0);
        return {lireFichier(journal), "time limit"};
    }
    return {lireFichier(journal), WIFEXITED(etat) ? "exit " + std::to_string(WEXITSTATUS(etat))
                                                  : "signal " + std::to_string(WTERMSIG(etat))};
}

std::pair<std::string, std::string> repartirDansUnEnfant(const Reprise &cas) {
    const Noms noms = fichiers(cas.fichiers);
    const DossierTemporaire dossier;
    verrou = dossier.chemin() + "/verrou";
    return dansUnEnfant([&] {
        if (!lirePannes(cas.pannes, &injectionPdf) || pipe(jeton) != 0) {
            return 127;
        }
        return repartir(noms.arguments, cas.travaux, [&](size_t debut, size_t fin, bool marquer) {
            if (marquer) {
                faireDansUnTravailleur(noms, conduiteDe(cas, debut), debut, fin);
            } else {
                faireDansLePremier(noms, cas.sansFils, debut, fin);
            }
            return STATUT_FAIT;
        });
    });
}

std::string attendues(const Reprise &cas) {
    std::string texte;
    for (size_t i = 0; i < cas.faits.size(); ++i) {
        const std::string nom = "facture-pdf: f" + std::to_string(i) + ": ";
        const std::string &fait = cas.faits[i];
        texte += nom +
                 (fait == "T"   ? "fait dans un travailleur"
                  : fait == "P" ? "fait dans le processus"
                  : fait == "K" ? "PDF non fait : le processus qui le faisait a été arrêté "
                                  "par le signal SIGKILL"
                  : fait == "S" ? "PDF non fait : le processus qui le faisait a été arrêté "
                                  "par le signal SIGTERM"
                  : fait == "I" ? "PDF incertain : les messages du processus qui le faisait "
                                  "n'ont pu être lus (Erreur d'entrée/sortie)"
                                : "PDF non fait : le système refuse les fils d'exécution "
                                  "nécessaires à pango (limite de processus ou de fils "
                                  "atteinte)") +
                 "\n";
    }
    return texte;
}

std::vector<std::string> repete(const char *fait, size_t fois) {
    return std::vector<std::string>(fois, fait);
}

std::vector<std::string> suite(std::initializer_list<std::vector<std::string>> parties) {
    std::vector<std::string> tout;
    for (const std::vector<std::string> &partie : parties) {
        tout.insert(tout.end(), partie.begin(), partie.end());
    }
    return tout;
}

const Reprise REPRISES[] = {
    {"un travailleur qui ne peut travailler rend sa part et aucun autre ne nait",
     12,
     3,
     {{4, Conduite::RendTout}},
     JAMAIS,
     suite({repete("T", 4), repete("P", 8)}),
     0},
    {"un travailleur qui rend sa part en chemin la laisse au premier processus a sa place",
     12,
     3,
     {{4, Conduite::RendApresUn}},
     JAMAIS,
     suite({repete("T", 5), repete("P", 3), repete("T", 4)}),
     0},
    {"un travailleur qui ne peut suivre son parent rend sa part et aucun autre ne nait",
     12,
     3,
     {},
     JAMAIS,
     repete("P", 12),
     0,
     "suivreParent:1:22"},
    {"l'attente interrompue d'un travailleur mort reprend et dit sa fin",
     12,
     3,
     {{4, Conduite::MeurtAvantPret}},
     JAMAIS,
     suite({repete("T", 4), repete("K", 4), repete("P", 4)}),
     1,
     "attendreFin:2:4"},
    {"un travailleur mort avant d'etre pret a ses fichiers signales et aucun autre ne nait",
     12,
     3,
     {{4, Conduite::MeurtAvantPret}},
     JAMAIS,
     suite({repete("T", 4), repete("K", 4), repete("P", 4)}),
     1},
    {"le premier processus sans fils signale les fichiers rendus et ceux qui restent",
     16,
     4,
     {{4, Conduite::RendTout}},
     5,
     suite({repete("T", 4), repete("P", 1), repete("-", 11)}),
     1},
    {"le premier processus sans fils laisse les messages des travailleurs suivants a leur place",
     16,
     4,
     {{4, Conduite::RendApresUn}, {8, Conduite::RendApresUn}},
     6,
     suite({repete("T", 5), repete("P", 1), repete("-", 2), repete("T", 1), repete("-", 3),
            repete("T", 4)}),
     1},
    {"un seul processus sans fils signale chacun de ses fichiers restants",
     3,
     1,
     {},
     1,
     suite({repete("P", 1), repete("-", 2)}),
     1},
    // The pipe closed while an earlier one is still open is never read
    // again when poll fails: its worker's files stay those of a death.
    {"un travailleur mort avant un autre encore en vie est dit arrete quand poll echoue",
     12,
     3,
     {{0, Conduite::AttendLeSuivant}, {4, Conduite::MeurtApresUn}},
     JAMAIS,
     suite({repete("T", 5), repete("K", 3), repete("T", 4)}),
     1,
     "guetter:0:12"},
    // A worker knows no worker of its own: its handler stops no sibling.
    {"un travailleur arrete par SIGTERM n'arrete aucun des autres",
     12,
     3,
     {{0, Conduite::AttendLeSuivant}, {4, Conduite::SArreteSeul}},
     JAMAIS,
     suite({repete("T", 4), repete("S", 4), repete("T", 4)}),
     1},
    // The worker, which would wait for ever, is stopped once its pipe
    // cannot be read.
    {"un travailleur dont le tube ne peut etre lu est arrete et ses fichiers incertains",
     12,
     3,
     {{0, Conduite::AttendLeSuivant}},
     JAMAIS,
     suite({repete("I", 4), repete("P", 8)}),
     1,
     "lire:1:5"},
};

class RepriseDesFichiers : public testing::TestWithParam<Reprise> {};

TEST_P(RepriseDesFichiers, ChaqueFichierEstFaitOuSignaleASaPlace) {
    const Reprise &cas = GetParam();
    const auto [erreurs, fin] = repartirDansUnEnfant(cas);
    EXPECT_OCTETS(attendues(cas), erreurs);
    EXPECT_EQ(fin, "exit " + std::to_string(cas.statut));
}

INSTANCIER_TABLE(Reprises, RepriseDesFichiers, REPRISES);

// The descriptors this process has open.
std::ptrdiff_t descripteursOuverts() {
    const std::filesystem::directory_iterator ouverts("/proc/self/fd");
    return std::distance(begin(ouverts), end(ouverts));
}

// In the process 1 of a PID namespace of its own, so that nothing it
// signals is outside it: a child that has ended, not yet reaped; then a
// call whose worker cannot be started, and whose first process runs the
// handler (for SIGURG, held) as its first file. Gives 0 when the child
// is still there to be reaped (the handler waited for no worker) and the
// call left no descriptor open, 1 or 2 when not.
int sansTravailleurLeGestionnaireNAttendPersonne() {
    const pid_t fini = fork();
    if (fini == 0) {
        _exit(0);
    }
    siginfo_t info{};
    if (fini < 0 || waitid(P_PID, static_cast<id_t>(fini), &info, WEXITED | WNOWAIT) != 0 ||
        !lirePannes("bifurquer:1:11", &injectionPdf)) {
        return 125;
    }
    const Noms noms = fichiers(12);
    const auto avant = descripteursOuverts();
    repartir(noms.arguments, 3, [](size_t, size_t, bool) {
        sigset_t urg;
        sigemptyset(&urg);
        sigaddset(&urg, SIGURG);
        sigprocmask(SIG_BLOCK, &urg, nullptr);
        nettoyer(SIGURG);
        return STATUT_FAIT;
    });
    if (waitpid(fini, nullptr, WNOHANG) != fini) {
        return 1;
    }
    return descripteursOuverts() == avant ? 0 : 2;
}

// A process of a PID namespace of the test's that writes down on rapport
// each SIGINT it gets, says on pret that it listens, and ends once jeton
// is closed.
int rapportDeLaSentinelle = -1;
[[noreturn]] void sentinelle(int rapport, int jeton, int pret) {
    rapportDeLaSentinelle = rapport;
    struct sigaction action {};
    action.sa_handler = [](int) { (void)!write(rapportDeLaSentinelle, "i", 1); };
    sigaction(SIGINT, &action, nullptr);
    (void)!write(pret, "s", 1);
    char octet = 0;
    while (read(jeton, &octet, 1) != 0) {
    }
    _exit(0);
}

// In a PID namespace whose process 1 and process 2 are sentinels: a call
// of two workers, each marking its files made, then the handler for
// SIGINT, held, in the first process. Gives 0 once all have ended, the
// first process with no descriptor left open by the call (its pipes).
int apresSesTravailleursDansUnEspace(int rapport) {
    int jeton[2];
    int pret[2];
    if (unshare(CLONE_NEWPID) != 0 || pipe(jeton) != 0 || pipe(pret) != 0) {
        return 126;
    }
    std::vector<pid_t> sentinelles;
    for (int i = 0; i < 2; ++i) {
        sentinelles.push_back(fork());
        if (sentinelles.back() == 0) {
            close(jeton[1]);
            sentinelle(rapport, jeton[0], pret[1]);
        }
    }
    close(jeton[0]);
    char octet = 0;
    if (sentinelles[0] < 0 || sentinelles[1] < 0 || read(pret[0], &octet, 1) != 1 ||
        read(pret[0], &octet, 1) != 1) {
        return 125;
    }
    const pid_t premier = fork();
    if (premier == 0) {
        close(jeton[1]);
        const Noms noms = fichiers(8);
        const std::ptrdiff_t avant = descripteursOuverts();
        repartir(noms.arguments, 2, [](size_t debut, size_t fin, bool marquer) {
            marquerPret();
            for (size_t i = debut; marquer && i < fin; ++i) {
                marquerFichier(true);
            }
            return STATUT_FAIT;
        });
        sigset_t interruption;
        sigemptyset(&interruption);
        sigaddset(&interruption, SIGINT);
        sigprocmask(SIG_BLOCK, &interruption, nullptr);
        nettoyer(SIGINT);
        _exit(descripteursOuverts() == avant ? 0 : 3);
    }
    int etat = 0;
    const bool fini = premier > 0 && waitpid(premier, &etat, 0) == premier && WIFEXITED(etat) &&
                      WEXITSTATUS(etat) == 0;
    close(jeton[1]);
    // The namespace's process 1 ends only once every other is reaped.
    waitpid(sentinelles[1], nullptr, 0);
    waitpid(sentinelles[0], nullptr, 0);
    return fini ? 0 : 124;
}

// Ends a child that has made a PID namespace. The sanitized build's leak
// check at exit starts a tracer, which would be born into the namespace
// and cannot run there: the child ends by _exit, its messages unbuffered.
[[noreturn]] void finirSansVerifierLesFuites(int statut) {
    _exit(statut);
}

// Each worker is let go of once it has ended: a signal that comes
// afterwards has the handler signal none, nor the process 1 nor every
// process, which a slot left at 1 or -1 would. The sentinels of the
// namespace write down what they get.
TEST(Travailleurs, UnTravailleurFiniNEstPlusRetenu) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a PID namespace";
    }
    int rapport[2];
    ASSERT_EQ(pipe(rapport), 0);
    const auto [erreurs, fin] = dansUnEnfant([&]() -> int {
        close(rapport[0]);
        finirSansVerifierLesFuites(apresSesTravailleursDansUnEspace(rapport[1]));
    });
    close(rapport[1]);
    std::string recus;
    char octet = 0;
    while (read(rapport[0], &octet, 1) == 1) {
        recus += octet;
    }
    close(rapport[0]);
    EXPECT_OCTETS("", erreurs);
    EXPECT_EQ(fin, "exit 0");
    EXPECT_OCTETS("", recus);
}

// A worker that cannot be started is never held as one: the handler,
// should a signal come, neither signals nor waits for the -1 a failed
// fork gives, which would reach every process and any child. Its pipe is
// closed.
TEST(Travailleurs, UnTravailleurQuiNePeutNaitreNeLaisseRien) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a PID namespace";
    }
    const auto [erreurs, fin] = dansUnEnfant([]() -> int {
        if (unshare(CLONE_NEWPID) != 0) {
            return 126;
        }
        const pid_t premier = fork();
        if (premier == 0) {
            _exit(sansTravailleurLeGestionnaireNAttendPersonne());
        }
        int etat = 0;
        if (premier < 0 || waitpid(premier, &etat, 0) != premier || !WIFEXITED(etat)) {
            finirSansVerifierLesFuites(124);
        }
        finirSansVerifierLesFuites(WEXITSTATUS(etat));
    });
    EXPECT_OCTETS("", erreurs);
    EXPECT_EQ(fin, "exit 0");
}

// The child of that real user alone, under a limit of one process: no
// thread can start. Its effective user stays root, without capabilities,
// so that the limit holds and the child can still write its coverage
// counters into the build, which root owns.
bool seulSansPlacePourUnFil() {
    constexpr uid_t SEUL = 3999999; // a user of the test's own, which runs nothing else
    const rlimit un{1, 1};
    __user_cap_header_struct entete{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capacites[2]{};
    return setrlimit(RLIMIT_NPROC, &un) == 0 && setresuid(SEUL, 0, 0) == 0 &&
           syscall(SYS_capset, &entete, capacites) == 0;
}

// GLib ends the process when it cannot start a thread: once the fonts are
// loaded, its error comes to abandonner instead, which reports each file
// left in French.
TEST(ErreurDeGlib, ChaqueFichierRestantSignaleEnFrancais) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can take another user and its limit";
    }
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the leak check at the child's end needs a thread, which the limit refuses";
#endif
    const Noms noms = fichiers(3);
    const auto [erreurs, fin] = dansUnEnfant([&] {
        if (!seulSansPlacePourUnFil() || chargerConfiguration() == nullptr) {
            return 127;
        }
        return repartir(noms.arguments, 1, [&](size_t debut, size_t, bool) {
            commencerFichier(debut + 1);
            g_thread_unref(g_thread_new(
                "essai", [](gpointer) -> gpointer { return nullptr; }, nullptr));
            return STATUT_FAIT;
        });
    });
    EXPECT_OCTETS("facture-pdf: f1: " + std::string(TEXTE_SANS_FILS) +
                      "\nfacture-pdf: f2: " + TEXTE_SANS_FILS + "\n",
                  erreurs);
    EXPECT_EQ(fin, "exit 1");
}

} // namespace
