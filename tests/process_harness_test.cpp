// The end-to-end harness checked against the shell and small system tools,
// so that a later failure of a program test points at the program, not at
// the harness. Every test also checks that the harness left no descriptor
// open and no child unreaped.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/directory.hpp"
#include "support/in_process.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/shared_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

namespace {

Lancement shell(const std::string &script) {
    return Lancement{.argv = {"/bin/sh", "-c", script}};
}

size_t descripteursOuverts() {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

bool mortOuZombie(const std::string &pid) {
    const std::string ligne = lireFichierOuVide("/proc/" + pid + "/stat");
    if (ligne.empty()) {
        return true;
    }
    const size_t finNom = ligne.rfind(')');
    return finNom != std::string::npos && ligne.substr(finNom + 2, 1) == "Z";
}

// True once the condition holds within the time given: SIGKILL is not
// instant.
template <typename Condition>
bool dansLeDelai(Condition condition, std::chrono::milliseconds delai = 1s) {
    const auto echeance = Horloge::now() + delai;
    while (!condition()) {
        if (Horloge::now() >= echeance) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool processusMort(const std::string &pid) {
    return dansLeDelai([&] { return mortOuZombie(pid); });
}

// The processes whose command line names the tree or which work in it, one
// "pid: command line" per line.
std::string processusDans(const std::string &racine) {
    std::string trouves;
    for (const fs::directory_entry &entree : fs::directory_iterator("/proc")) {
        const std::string pid = entree.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string ligne = lireFichierOuVide(entree.path() / "cmdline");
        std::replace(ligne.begin(), ligne.end(), '\0', ' ');
        std::error_code erreur;
        const std::string dossier = fs::read_symlink(entree.path() / "cwd", erreur);
        if (ligne.find(racine) != std::string::npos || dossier.starts_with(racine)) {
            trouves += pid + ": " + ligne + "\n";
        }
    }
    return trouves;
}

// The lines of this process's mount table that name the tree.
std::string montagesDans(const std::string &racine) {
    std::istringstream table(lireFichier("/proc/self/mountinfo"));
    std::string trouves;
    for (std::string ligne; std::getline(table, ligne);) {
        if (ligne.find(racine) != std::string::npos) {
            trouves += ligne + "\n";
        }
    }
    return trouves;
}

// Runs with the signal ignored and blocked in the test process, as a
// careless parent may leave it: the child must still start with it at its
// default and unblocked.
Execution executerSousParentQuiIgnore(const Lancement &lancement, int signal) {
    struct sigaction ignore = {};
    struct sigaction avant = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal, &ignore, &avant);
    sigset_t bloque;
    sigset_t masqueAvant;
    sigemptyset(&bloque);
    sigaddset(&bloque, signal);
    sigprocmask(SIG_BLOCK, &bloque, &masqueAvant);
    Execution execution = executer(lancement);
    sigprocmask(SIG_SETMASK, &masqueAvant, nullptr);
    sigaction(signal, &avant, nullptr);
    return execution;
}

class Harnais : public testing::Test {
  protected:
    void SetUp() override {
        descripteursAvant = descripteursOuverts();
    }
    void TearDown() override {
        EXPECT_EQ(descripteursAvant, descripteursOuverts()) << "a descriptor leaked";
        errno = 0;
        EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG)) << "a child was left unreaped";
        EXPECT_EQ(ECHILD, errno);
    }
    size_t descripteursAvant = 0;
};

// ---- Capture and status ---------------------------------------------------

struct CasCapture {
    const char *nom;
    std::string script;
    std::string entree = {};
    std::string sortie = {};
    std::string erreurs = {};
    int statut;
};

class Capture : public Harnais, public testing::WithParamInterface<CasCapture> {};

TEST_P(Capture, RendLesOctetsExactsEtLeStatut) {
    const CasCapture &cas = GetParam();
    Lancement lancement = shell(cas.script);
    lancement.entree = cas.entree;
    Execution r = executer(lancement);
    EXPECT_OCTETS(cas.sortie, r.sortie);
    EXPECT_OCTETS(cas.erreurs, r.erreurs);
    EXPECT_TRUE(r.termine) << resume(r);
    EXPECT_EQ(cas.statut, r.statut) << resume(r);
    EXPECT_EQ(0, r.signal);
    EXPECT_FALSE(r.delaiDepasse);
}

const std::string unMegaOctet(1000000, 'x');
const std::string troisCentsKo(300000, 'e');

const CasCapture CAPTURES[] = {
    {.nom = "NulEtSansFinDeLigne",
     .script = "printf 'a\\000b'; printf 'err\\n\\000' >&2; exit 3",
     .sortie = std::string("a\0b", 3),
     .erreurs = std::string("err\n\0", 5),
     .statut = 3},
    {.nom = "EntreeRenduetelle",
     .script = "cat; exit 255",
     .entree = std::string("l1\r\n\0l2", 7),
     .sortie = std::string("l1\r\n\0l2", 7),
     .statut = 255},
    {.nom = "FinDEntreeImmediate",
     .script = "if read x; then echo lu; else echo fin; fi",
     .sortie = "fin\n",
     .statut = 0},
    {.nom = "EntreeFichierOrdinaire",
     .script = "[ -f /dev/stdin ] && [ ! -t 1 ] && echo ok",
     .entree = "z",
     .sortie = "ok\n",
     .statut = 0},
    {.nom = "GrosFluxSimultanesSansBlocage",
     .script = "head -c 300000 /dev/zero | tr '\\000' e >&2; head -c 1000000 "
               "/dev/zero | tr '\\000' x",
     .sortie = unMegaOctet,
     .erreurs = troisCentsKo,
     .statut = 0},
    {.nom = "SeulsLesTroisFluxSontOuverts",
     .script = "ls /proc/$$/fd",
     .sortie = "0\n1\n2\n",
     .statut = 0},
};

INSTANCIER_TABLE(Harnais, Capture, CAPTURES);

TEST_F(Harnais, SignalEstRapporte) {
    Execution r =
        executerSousParentQuiIgnore(shell("printf avant; kill -TERM $$; printf apres"), SIGTERM);
    EXPECT_OCTETS("avant", r.sortie);
    EXPECT_FALSE(r.termine);
    EXPECT_EQ(SIGTERM, r.signal) << resume(r);
    EXPECT_EQ(-1, r.statut);
    EXPECT_FALSE(r.delaiDepasse);
}

TEST_F(Harnais, DelaiTueLeProgrammeEtSonGroupe) {
    Lancement lancement = shell("sleep 30 & echo $!; exec sleep 31");
    lancement.delai = 300ms;
    const auto debut = Horloge::now();
    Execution r = executer(lancement);
    EXPECT_LT(Horloge::now() - debut, 5s);
    EXPECT_TRUE(r.delaiDepasse) << resume(r);
    EXPECT_EQ(SIGKILL, r.signal) << resume(r);
    ASSERT_FALSE(r.sortie.empty());
    EXPECT_TRUE(processusMort(r.sortie.substr(0, r.sortie.size() - 1))) << r.sortie;
}

TEST_F(Harnais, ProcessusRestantNeRetientPasLaFin) {
    // The background sleep keeps standard output open after the shell ends.
    const auto debut = Horloge::now();
    Execution r = executer(shell("sleep 30 & echo $!"));
    EXPECT_LT(Horloge::now() - debut, 5s);
    EXPECT_FALSE(r.delaiDepasse) << resume(r);
    EXPECT_EQ(0, r.statut) << resume(r);
    ASSERT_FALSE(r.sortie.empty());
    EXPECT_TRUE(processusMort(r.sortie.substr(0, r.sortie.size() - 1))) << r.sortie;
}

TEST_F(Harnais, ProgrammeIntrouvableEstUneErreurDuHarnais) {
    EXPECT_THROW(executer(Lancement{.argv = {"/nulle/part/programme"}}), std::runtime_error);
    EXPECT_THROW(executer(Lancement{}), std::runtime_error);
    for (Transport transport : {Transport::Terminal, Transport::Tuyaux}) {
        EXPECT_THROW(Session(Lancement{.argv = {"/nulle/part/programme"}}, transport),
                     std::runtime_error);
    }
}

// The child's standard input from an entry that it cannot open: the run
// never starts, and the harness says which step failed.
TEST_F(Harnais, EntreeIntrouvableEstUneErreurDuHarnais) {
    Lancement lancement = shell("cat");
    lancement.entreeDepuis = "absente";
    try {
        executer(lancement);
        ADD_FAILURE() << "the run started";
    } catch (const std::runtime_error &erreur) {
        EXPECT_NE(std::string(erreur.what()).find("standard input"), std::string::npos)
            << erreur.what();
    }
}

// The child's standard input can be the working directory itself.
TEST_F(Harnais, EntreeDepuisLeDossier) {
    Lancement lancement = shell("[ -d /dev/stdin ] && echo dossier");
    lancement.entreeDepuis = ".";
    Execution r = executer(lancement);
    EXPECT_TRUE(r.termine) << resume(r);
    EXPECT_OCTETS("dossier\n", r.sortie);
}

// The scan of /proc reads the files of processes that may end meanwhile:
// one that ends between the open and the read fails the read (ESRCH), as
// reading a directory does (EISDIR), and the file reads as empty.
TEST_F(Harnais, LectureEchoueeApresLOuvertureRendVide) {
    EXPECT_OCTETS("", lireFichierOuVide("/"));
    EXPECT_THROW(lireFichier("/"), std::runtime_error);
}

// ---- Working directory ------------------------------------------------------

TEST_F(Harnais, DossierPrepareEtInventaireExact) {
    Lancement lancement = shell("[ -p p ] && [ -L l ] && [ ! -e l ] && [ -d d ] || exit 1;"
                                "printf 'n\\000' > n; rm a; printf '%s|%s|' \"$ESSAI_A\" "
                                "\"$HOME\"; pwd -P");
    lancement.preparation = {fichier("a", "x"), dossier("d"), fichier("d/f", "\nf\n"), fifo("p"),
                             lien("l", "cible-absente")};
    lancement.environnement = {{"ESSAI_A", "1"}, {"HOME", "/ailleurs"}};
    Execution r = executer(lancement);
    EXPECT_EQ(0, r.statut) << resume(r) << echapper(r.erreurs);
    const std::string dossierReel = fs::canonical(r.dossier.chemin()).string();
    EXPECT_OCTETS("1|/ailleurs|" + dossierReel + "\n", r.sortie);
    EXPECT_DOSSIER(r.dossier.chemin(),
                   {dossier("d"), fichier("d/f", "\nf\n"), lien("l", "cible-absente"),
                    fichier("n", std::string("n\0", 2)), fifo("p")});
}

TEST_F(Harnais, ChaqueExecutionAUnDossierNeufSupprimeEnsuite) {
    std::string premier;
    {
        Execution r = executer(shell("mkdir -p a/b; ln -s ../.. a/b/haut; mkfifo a/p; ls -A"));
        premier = r.dossier.chemin();
        EXPECT_OCTETS("a\n", r.sortie);
        Execution s = executer(shell("ls -A"));
        EXPECT_NE(premier, s.dossier.chemin());
        EXPECT_OCTETS("", s.sortie);
        ASSERT_TRUE(fs::exists(premier));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(premier)));
}

// SIGXFSZ is left at its default, as a shell leaves it: the writer that
// passes the limit is killed (128 + 25).
TEST_F(Harnais, LimiteDeTailleTueLEcrivainSansCouperLaCapture) {
    Lancement lancement = shell("head -c 100000 /dev/zero > f; echo \"head=$?\"; head -c 5000 "
                                "/dev/zero | tr '\\000' o");
    lancement.limiteTailleFichier = 1000;
    lancement.environnement = {{"LC_ALL", "C"}};
    Execution r = executerSousParentQuiIgnore(lancement, SIGXFSZ);
    EXPECT_TRUE(r.termine) << resume(r);
    EXPECT_OCTETS("head=153\n" + std::string(5000, 'o'), r.sortie);
    EXPECT_OCTETS("File size limit exceeded\n", r.erreurs);
    EXPECT_DOSSIER(r.dossier.chemin(), {fichier("f", std::string(1000, '\0'))});
}

// A clerk who is not root: the user nobody, its group alone, in a directory
// of the mode and owner asked for.
TEST_F(Harnais, EnfantEnNobodyDansSonDossier) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can start a child as nobody (CI runs the tests as root)";
    }
    Lancement lancement = shell("id -un; id -Gn; stat -c '%a %U' .; ls . 2>/dev/null || echo "
                                "illisible; echo x > f");
    lancement.enNobody = true;
    lancement.modeDossier = 0300;
    lancement.dossierANobody = true;
    Execution r = executer(lancement);
    EXPECT_TRUE(r.termine) << resume(r);
    EXPECT_OCTETS("nobody\nnogroup\n300 nobody\nillisible\n", r.sortie);
    EXPECT_DOSSIER(r.dossier.chemin(), {fichier("f", "x\n")});
}

// A program inside a folder that only root may enter, as in a clone under
// a home of mode 0700: nobody runs it all the same.
TEST_F(Harnais, EnfantEnNobodyDepuisUnDossierPrive) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can start a child as nobody (CI runs the tests as root)";
    }
    const DossierTemporaire prive; // mkdtemp: 0700, root's
    preparerDossier(prive.chemin(), {dossier("clone")});
    const std::string programme = prive.chemin() + "/clone/id";
    fs::copy_file("/usr/bin/id", programme);
    Execution r = executer(Lancement{.argv = {programme, "-un"}, .enNobody = true});
    EXPECT_TRUE(r.termine) << resume(r);
    EXPECT_OCTETS("nobody\n", r.sortie);
    EXPECT_OCTETS("", r.erreurs);
}

TEST_F(Harnais, DescripteursStandardFermesAuDepart) {
    Lancement lancement = shell("for fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] || echo \"$fd\" >&2; "
                                "done");
    lancement.descripteursFermes = {0, 1};
    Execution r = executer(lancement);
    EXPECT_EQ(0, r.statut) << resume(r);
    EXPECT_OCTETS("0\n1\n", r.erreurs);
}

// SIGPIPE is at its default too: the first write to a console nobody reads
// kills the writer.
TEST_F(Harnais, SortieSansLecteurTueLEcrivain) {
    Lancement lancement = shell("echo vu >&2; echo perdu; echo jamais >&2");
    lancement.sortieSansLecteur = true;
    Execution r = executerSousParentQuiIgnore(lancement, SIGPIPE);
    EXPECT_FALSE(r.termine) << resume(r);
    EXPECT_EQ(SIGPIPE, r.signal) << resume(r);
    EXPECT_OCTETS("", r.sortie);
    EXPECT_OCTETS("vu\n", r.erreurs);
}

TEST_F(Harnais, DossierSupprimeFaitEchouerTouteCreation) {
    Lancement lancement = shell("if printf x > f; then echo cree; else echo refuse; fi;"
                                "mkdir d || echo sansdossier");
    lancement.supprimerDossierAvantExec = true;
    Execution r = executer(lancement);
    EXPECT_OCTETS("refuse\nsansdossier\n", r.sortie);
    EXPECT_EQ(0, r.statut) << resume(r);
    EXPECT_FALSE(fs::exists(fs::symlink_status(r.dossier.chemin())));
}

TEST_F(Harnais, CopiesSimultaneesDansLeMemeDossier) {
    // Each writer blocks opening the FIFO until a reader opens it: the runs
    // can only end if they are all running at the same time.
    Lancement lancement =
        shell("read role; echo \"$role\" > \"trace-$role\";"
              "if [ \"$role\" = lit ]; then cat p; else echo \"de $role\" > p; fi");
    lancement.preparation = {fifo("p")};
    lancement.delai = 5s;
    Course course = executerEnsemble(lancement, {"ecrit\n", "lit\n"});
    ASSERT_EQ(2u, course.issues.size());
    EXPECT_EQ(0, course.issues[0].statut) << resume(course.issues[0]);
    EXPECT_EQ(0, course.issues[1].statut) << resume(course.issues[1]);
    EXPECT_OCTETS("", course.issues[0].sortie);
    EXPECT_OCTETS("de ecrit\n", course.issues[1].sortie);
    EXPECT_DOSSIER(course.dossier.chemin(),
                   {fifo("p"), fichier("trace-ecrit", "ecrit\n"), fichier("trace-lit", "lit\n")});
}

TEST_F(Harnais, CopiesSimultaneesChacuneDansSonDossier) {
    // The same meeting through a FIFO of a third directory.
    const DossierTemporaire commun;
    const DossierTemporaire ecrivain;
    const DossierTemporaire lecteur;
    preparerDossier(commun.chemin(), {fifo("p")});
    Lancement lancement =
        shell("read role; echo \"$role\" > trace;"
              "if [ \"$role\" = lit ]; then cat \"$TUBE\"; else echo \"de $role\" > \"$TUBE\"; fi");
    lancement.environnement = {{"TUBE", commun.chemin() + "/p"}};
    lancement.delai = 5s;
    const std::vector<Issue> issues =
        executerPostes(lancement, {{ecrivain.chemin(), "ecrit\n"}, {lecteur.chemin(), "lit\n"}});
    ASSERT_EQ(2u, issues.size());
    EXPECT_EQ(0, issues[0].statut) << resume(issues[0]);
    EXPECT_EQ(0, issues[1].statut) << resume(issues[1]);
    EXPECT_OCTETS("de ecrit\n", issues[1].sortie);
    EXPECT_DOSSIER(ecrivain.chemin(), {fichier("trace", "ecrit\n")});
    EXPECT_DOSSIER(lecteur.chemin(), {fichier("trace", "lit\n")});
}

// Every view shows the folder itself; once it is gone, nothing is left
// mounted, running or on disk, even when a mount was still in use.
TEST_F(Harnais, DossierPartageNeLaisseRien) {
    if (const std::string raison = raisonSansMontage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    std::string racine;
    Descripteur occupant; // a directory held open keeps its mount busy
    {
        const DossierPartage partage(2);
        ASSERT_EQ(3u, partage.vues().size());
        racine = fs::path(partage.vues().front()).parent_path();
        preparerDossier(partage.vues().front(), {fichier("f", "vu de partout")});
        for (const std::string &vue : partage.vues()) {
            EXPECT_OCTETS("vu de partout", lireFichier(vue + "/f")) << vue;
        }
        occupant = Descripteur(open(partage.vues()[1].c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(occupant.fd(), 0);
    }
    EXPECT_EQ("", montagesDans(racine));
    EXPECT_FALSE(fs::exists(fs::symlink_status(racine)));
    EXPECT_TRUE(dansLeDelai([&] { return processusDans(racine).empty(); }))
        << processusDans(racine);
}

// A test process that dies, killed at ctest's time limit say, takes its
// runs with it, and its mounts, which no other process could see.
TEST_F(Harnais, TestTueNeLaisseNiProgrammeNiMontage) {
    if (const std::string raison = raisonSansMontage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    int bouts[2];
    ASSERT_EQ(0, pipe2(bouts, O_CLOEXEC));
    Descripteur lecture(bouts[0]);
    Descripteur ecriture(bouts[1]);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        try {
            const DossierPartage partage(1);
            const std::string racine = fs::path(partage.vues().front()).parent_path().string();
            (void)!write(ecriture.fd(), racine.data(), racine.size());
            ecriture.fermer();
            Lancement lancement = shell("sleep 60");
            lancement.delai = 60s;
            executerPostes(lancement, {{partage.vues()[1], ""}});
        } catch (...) {
        }
        _exit(1);
    }
    ecriture.fermer();
    char tampon[PATH_MAX];
    const ssize_t lus = read(lecture.fd(), tampon, sizeof tampon);
    const std::string racine(tampon, static_cast<size_t>(std::max<ssize_t>(lus, 0)));
    EXPECT_FALSE(racine.empty()) << "the dying test mounted nothing";
    EXPECT_TRUE(dansLeDelai(
        [&] { return !racine.empty() && processusDans(racine).find("sleep") != std::string::npos; },
        10s))
        << "the dying test's run never started";
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    EXPECT_TRUE(dansLeDelai([&] { return processusDans(racine).empty(); }, 5s))
        << processusDans(racine);
    EXPECT_EQ("", montagesDans(racine));
    std::error_code erreur;
    fs::remove_all(racine, erreur);
    EXPECT_FALSE(erreur) << erreur.message();
}

// A child writing without end is killed at the ceiling, and its run fails.
TEST_F(Harnais, SortieSansFinArreteeAuPlafond) {
    const auto debut = Horloge::now();
    try {
        executer(shell("exec yes"));
        ADD_FAILURE() << "the run ended";
    } catch (const std::runtime_error &erreur) {
        EXPECT_NE(std::string(erreur.what()).find("ceiling"), std::string::npos) << erreur.what();
    }
    EXPECT_LT(Horloge::now() - debut, 5s);
}

// The in-process console has a ceiling too: past it, the process says why
// and ends, since nothing else stops an operation that writes without end.
TEST(CaptureEnProcessus, SortieSansFinArreteeAuPlafond) {
    EXPECT_DEATH(passer("",
                        [](Console *console) {
                            for (;;) {
                                fputs("Entrez la date : ", console->sortie);
                            }
                        }),
                 "ceiling");
}

TEST_F(Harnais, UneSeuleCopieGagneLaCourse) {
    Lancement lancement = shell("read n; echo \"$n\" > \"trace-$n\"; if mkdir verrou 2>/dev/null; "
                                "then echo \"$n\" > verrou/gagnant; fi");
    Course course = executerEnsemble(lancement, {"0\n", "1\n", "2\n", "3\n"});
    ASSERT_EQ(4u, course.issues.size());
    for (const Issue &issue : course.issues) {
        EXPECT_EQ(0, issue.statut) << resume(issue) << echapper(issue.erreurs);
    }
    // Every copy ran in the one directory, and exactly one took the lock.
    const std::vector<Entree> trouvees = inventorier(course.dossier.chemin());
    ASSERT_EQ(6u, trouvees.size()) << decrire(trouvees);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ("trace-" + std::to_string(n), trouvees[static_cast<size_t>(n)].nom);
    }
    EXPECT_EQ("verrou/gagnant", trouvees[5].nom);
    EXPECT_EQ(2u, trouvees[5].contenu.size()) << decrire(trouvees);
}

// ---- Sessions -------------------------------------------------------------

// Standard error names the transport the script saw on its input and output.
const char *const scriptInvite = "printf 'Nom: '; read n; printf 'Bonjour %s\\n' \"$n\";"
                                 "if [ -t 0 ] && [ -t 1 ]; then vu=terminal; else vu=tuyaux; fi;"
                                 "[ -t 2 ] || echo \"$vu\" >&2; exit 7";

struct CasSession {
    const char *nom;
    Transport transport;
    ReglagesTerminal reglages = {};
    std::string ecran;
    std::string erreurs;
};

class Dialogue : public Harnais, public testing::WithParamInterface<CasSession> {};

TEST_P(Dialogue, RepondALInviteEtRendLEcran) {
    const CasSession &cas = GetParam();
    Session session(shell(scriptInvite), cas.transport, cas.reglages);
    ASSERT_TRUE(attendreFin(session, "Nom: "));
    EXPECT_OCTETS(cas.ecran, aLEcran(session, "Nom: ") + echo(session, "Ada\n") +
                                 aLEcran(session, "Bonjour Ada\n"));
    ASSERT_TRUE(taper(session, "Ada\n"));
    Issue issue = conclure(session);
    EXPECT_OCTETS(cas.ecran, issue.sortie);
    EXPECT_OCTETS(cas.erreurs, issue.erreurs);
    EXPECT_EQ(7, issue.statut) << resume(issue);
    EXPECT_FALSE(issue.delaiDepasse);
}

const CasSession SESSIONS[] = {
    {.nom = "EchoEtOnlcr",
     .transport = Transport::Terminal,
     .ecran = "Nom: Ada\r\nBonjour Ada\r\n",
     .erreurs = "terminal\n"},
    {.nom = "SansEcho",
     .transport = Transport::Terminal,
     .reglages = {.echo = false},
     .ecran = "Nom: Bonjour Ada\r\n",
     .erreurs = "terminal\n"},
    {.nom = "SansOnlcr",
     .transport = Transport::Terminal,
     .reglages = {.onlcr = false},
     .ecran = "Nom: Ada\nBonjour Ada\n",
     .erreurs = "terminal\n"},
    {.nom = "Tuyaux",
     .transport = Transport::Tuyaux,
     .ecran = "Nom: Bonjour Ada\n",
     .erreurs = "tuyaux\n"},
};

INSTANCIER_TABLE(Harnais, Dialogue, SESSIONS);

TEST_F(Harnais, TerminalFinDeSaisieEtContenu) {
    Session session(shell("echo un; echo deux; while read l; do echo \"<$l>\"; done; "
                          "echo fin"));
    ASSERT_TRUE(attendreContenu(session, "deux"));
    EXPECT_FALSE(attendreContenu(session, "un", 100ms)) << "the cursor went back";
    ASSERT_TRUE(taper(session, "a\r"));
    ASSERT_TRUE(attendreContenu(session, "<a>"));
    ASSERT_TRUE(taper(session, "b\n"));
    ASSERT_TRUE(attendreContenu(session, "<b>"));
    ASSERT_TRUE(taper(session, "\x04"));
    ASSERT_TRUE(attendreContenu(session, "fin"));
    Issue issue = conclure(session);
    EXPECT_OCTETS("un\r\ndeux\r\na\r\n<a>\r\nb\r\n<b>\r\nfin\r\n", issue.sortie);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_EQ(0, issue.statut) << resume(issue);
}

// On pipes, the end of input is the harness closing the program's input.
TEST_F(Harnais, TuyauxFinDeSaisieFermeLEntree) {
    Session session(shell("while read l; do echo \"<$l>\"; done; echo fin"), Transport::Tuyaux);
    ASSERT_TRUE(taper(session, "a\n"));
    ASSERT_TRUE(attendreFin(session, "<a>\n"));
    Issue issue = conclure(session);
    EXPECT_OCTETS("<a>\nfin\n", issue.sortie);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_EQ(0, issue.statut) << resume(issue);
}

// Far more than a pipe holds, typed to a program that writes it all back:
// typing takes the output meanwhile, so neither side blocks.
TEST_F(Harnais, TuyauxGrosseSaisieSansBlocage) {
    Session session(shell("cat"), Transport::Tuyaux);
    const std::string octets(1000000, 't');
    ASSERT_TRUE(taper(session, octets));
    Issue issue = conclure(session);
    EXPECT_EQ(octets.size(), issue.sortie.size());
    EXPECT_EQ(std::string::npos, issue.sortie.find_first_not_of('t'));
    EXPECT_EQ(0, issue.statut) << resume(issue);
}

TEST_F(Harnais, TerminalAttenteBorneeEtProgrammeTue) {
    Session session(shell("printf 'Date: '; read d"));
    ASSERT_TRUE(attendreFin(session, "Date: "));
    const testing::AssertionResult attente = attendreFin(session, "jamais", 200ms);
    EXPECT_FALSE(attente);
    EXPECT_NE(std::string::npos, std::string(attente.message()).find("Date: "))
        << attente.message();
    Issue issue = conclure(session, 200ms);
    EXPECT_TRUE(issue.delaiDepasse) << resume(issue);
    EXPECT_EQ(SIGKILL, issue.signal);
    EXPECT_OCTETS("Date: ", issue.sortie);
}

TEST_F(Harnais, TerminalFermeAvantLAttenduEchoueSansAttendre) {
    Session session(shell("printf abc"));
    const auto debut = Horloge::now();
    const testing::AssertionResult attente = attendreFin(session, "xyz", 5s);
    EXPECT_LT(Horloge::now() - debut, 4s);
    EXPECT_FALSE(attente);
    EXPECT_NE(std::string::npos, std::string(attente.message()).find("closed"))
        << attente.message();
    EXPECT_EQ(0, conclure(session).statut);
}

TEST_F(Harnais, TerminalNePerdRienALaFermeture) {
    Lancement lancement = shell("head -c 100000 /dev/zero | tr '\\000' x");
    lancement.preparation = {fichier("a", "present")};
    Session session(lancement);
    Issue issue = conclure(session);
    EXPECT_EQ(100000u, issue.sortie.size());
    EXPECT_EQ(std::string::npos, issue.sortie.find_first_not_of('x'));
    EXPECT_DOSSIER(session.dossier.chemin(), {fichier("a", "present")});
}

TEST_F(Harnais, SessionAbandonneeNeLaisseRien) {
    std::string chemin;
    {
        Session session(shell("read x"));
        chemin = session.dossier.chemin();
        ASSERT_TRUE(fs::exists(chemin));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(chemin)));
}

} // namespace

// Every test binary runs under the ceiling on its memory: three
// gigabytes asked at once are refused, where without it the machine would
// give them. The sanitized build goes without it.
#if !defined(__SANITIZE_ADDRESS__)
TEST(PlafondDeMemoire, TroisGigaoctetsSontRefuses) {
    void *trop = malloc(size_t{3} << 30);
    EXPECT_EQ(trop, nullptr);
    free(trop);
}
#endif
