// Runs a program as a real child process, the way an operator's shell would,
// so that end-to-end tests see exactly what it writes, what it leaves in its
// working directory and how it ends.
//
// Guarantees of every run:
// - the child starts in a fresh, private working directory (mkdtemp under
//   $TMPDIR or /tmp), prepared beforehand by the harness with the requested
//   entries, mode and owner; the directory outlives the run until its
//   DossierTemporaire is destroyed;
// - the child runs as the harness's user, or as nobody when asked (only
//   root can drop to another user); nobody then runs a copy of the program
//   in a folder of its own that nobody may enter and execute, so that a
//   program inside a private folder (a clone under a 0700 home) runs all
//   the same;
// - standard input is an anonymous regular file holding the given bytes,
//   so the child can never block on it and sees end of input after the
//   last byte, or else the entry asked for (a directory, say);
// - standard output and standard error are pipes drained by the harness
//   while the child runs: their bytes are captured exactly, and a file size
//   limit set for the child does not cut them short, up to PLAFOND_CAPTURE
//   bytes each (bytes.hpp): a child that writes more is killed with its group and the
//   harness throws, so that a program writing without end fails its test
//   instead of filling the machine's memory;
// - every signal is at its default disposition and none is blocked, as a
//   shell leaves them for the program it starts;
// - a run that outlasts its time limit is killed (SIGKILL to its whole
//   process group) and reported as such: a hang fails a test, not the CI;
// - when a run ends, whatever else is left in its process group is killed
//   and every child is reaped; no descriptor of the harness stays open;
// - a child is killed (SIGKILL) when the harness's process dies before it,
//   killed at ctest's time limit say, so no run outlives its test; a child
//   that has not started its program within DELAI_DEMARRAGE is killed too.
// Failures of the harness itself (a directory that cannot be prepared, a
// program that cannot be executed) throw std::runtime_error. The driver at
// the end of this header, one loop that polls, drains and reaps, serves
// these runs and the interactive sessions of session.hpp alike.
#pragma once

#include "support/directory.hpp"

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// ---- Runs ---------------------------------------------------------------

// How long a child may take from fork to exec.
constexpr std::chrono::seconds DELAI_DEMARRAGE{10};

// The program named by the environment variable when it is set (the test
// command points each at the release build, the one that ships), else
// construit, this build's.
const char *programmeChoisi(const char *variable, const char *construit);

// The program whose runs the end-to-end tests judge: $FACTURE_PROGRAMME when
// it is set (the test command points it at the release build, the one that
// ships), else this build's facture.
const char *programmeLivre();

// What to run and in which surroundings.
struct Lancement {
    std::vector<std::string> argv{}; // argv[0] is the program's path (no PATH search)
    std::string entree{};            // bytes of standard input
    std::string entreeDepuis{};      // if set: standard input is this path, opened in the directory
    std::vector<Entree> preparation{}; // created in order in the working directory
    std::vector<std::pair<std::string, std::string>> environnement{}; // added or replaced
    std::optional<off_t> limiteTailleFichier{};                       // RLIMIT_FSIZE in bytes
    // RLIMIT_NPROC: the processes and threads the child's user may have at
    // once, over the whole machine (enforced for a user other than root).
    std::optional<rlim_t> limiteProcessus{};
    bool supprimerDossierAvantExec = false; // child enters its directory, then removes it
    std::vector<int> descripteursFermes{};  // standard descriptors closed before exec
    bool sortieSansLecteur = false; // standard output: a pipe whose read end is already closed
    // A clerk who is not root: the child drops to the user nobody and its
    // group, without supplementary groups, after entering its directory.
    bool enNobody = false;
    std::optional<mode_t> modeDossier{}; // the working directory's mode, once prepared
    bool dossierANobody = false;         // the working directory is given to nobody
    // With enNobody: this user id in place of nobody's (still nobody's
    // group), so that a limit on the user's processes counts this run's
    // alone (utilisateurDuTest).
    std::optional<uid_t> utilisateur{};
    std::chrono::milliseconds delai{10000};
};

// Makes the entries of lancement.preparation in dossier, then gives the
// directory its mode and owner.
void amenagerDossier(const Lancement &lancement, const std::string &dossier);

// How one child ended and what it wrote.
struct Issue {
    std::string sortie{};      // standard output bytes (the screen, for a terminal run)
    std::string erreurs{};     // standard error bytes
    bool termine = false;      // ended by exit (or return from main)
    int statut = -1;           // WEXITSTATUS when termine, else -1: exit(-1) gives 255
    int signal = 0;            // the killing signal when not termine, else 0
    bool delaiDepasse = false; // killed by the harness at its time limit
};

// "exit 255", "signal 9", "signal 9 (time limit)": for failure messages.
std::string resume(const Issue &issue);

struct Execution : Issue {
    DossierTemporaire dossier; // the working directory, removed with this Execution
};

Execution executer(const Lancement &lancement);

// A user id of this test process's own, which no account has and nothing
// else on the machine runs as: 3000000 plus the process's number.
uid_t utilisateurDuTest();

// The processes and threads running as that user, from /proc.
size_t tachesDe(uid_t utilisateur);

// A copy of the program that nobody may run whatever folders hold the
// original, in a fresh folder that copie then owns: what a run as nobody
// executes, and what a test gives a shell run as nobody to exec.
std::string copierPourNobody(const std::string &programme, std::optional<DossierTemporaire> &copie);

// Several copies of one program in one shared working directory, one per
// element of entrees (lancement.entree is not used). All are forked first and
// released together to exec; then all are awaited; the time limit covers the
// whole group. issues[i] belongs to entrees[i].
struct Course {
    DossierTemporaire dossier;
    std::vector<Issue> issues;
};

Course executerEnsemble(const Lancement &lancement, const std::vector<std::string> &entrees);

// One copy of a group started together: the directory it works in, which
// must exist, and its standard input.
struct Poste {
    std::string dossier;
    std::string entree;
};

// As executerEnsemble, each copy in its own poste's directory; the
// directories are left as they are (lancement.entree and
// lancement.preparation are not used). issues[i] belongs to postes[i].
std::vector<Issue> executerPostes(const Lancement &lancement, const std::vector<Poste> &postes);

// ---- The driver shared with interactive sessions ------------------------

// A descriptor closed on destruction. Move-only.
class Descripteur {
  public:
    Descripteur() = default;
    explicit Descripteur(int fd) : fd_(fd) {}
    ~Descripteur();
    Descripteur(Descripteur &&autre) noexcept;
    Descripteur &operator=(Descripteur &&autre) noexcept;
    Descripteur(const Descripteur &) = delete;
    Descripteur &operator=(const Descripteur &) = delete;

    int fd() const {
        return fd_;
    }
    void fermer();

  private:
    int fd_ = -1;
};

// Reads and writes on fd no longer wait: they fail with EAGAIN instead.
void mettreNonBloquant(int fd);

// A pipe: the end kept by the harness (non-blocking) and the child's end.
struct Tuyau {
    Descripteur harnais;
    Descripteur enfant;
};

enum class SensTuyau { VersLeHarnais, VersLEnfant };

Tuyau tuyau(SensTuyau sens);

// The descriptors a child is given. terminal >= 0 makes the child a session
// leader with that terminal as its controlling terminal.
struct Branchements {
    int entree = -1;
    int sortie = -1;
    int erreurs = -1;
    int terminal = -1;
    int depart = -1; // if >= 0: the child waits for end of file on it before exec
};

// One child followed by the harness: its output (a pipe, or the master side
// of its terminal) and its standard error are read as they come and closed
// at their end; it is reaped once it has ended, and whatever is left of its
// process group is killed then. A child not yet reaped when this is
// destroyed is killed with its group and reaped. Neither copied nor moved.
struct Suivi {
    Suivi() = default;
    ~Suivi();
    Suivi(const Suivi &) = delete;
    Suivi &operator=(const Suivi &) = delete;

    pid_t pid = -1;
    Descripteur sortie;
    Descripteur erreurs;
    Issue issue; // sortie and erreurs filled as read, the status once reaped
    bool recolte = false;
    std::optional<DossierTemporaire> copie; // nobody's copy of the program, outlives the child
};

// Forks a child into suivi, which sets up its surroundings (after waiting
// at b.depart, if given) and execs lancement.argv in dossier. Descriptors
// in fermerDansEnfant are closed in the child first. Returns the descriptor
// on which the child reports a failed start: give it to confirmerDemarrage.
Descripteur forker(const Lancement &lancement, const std::string &dossier, const Branchements &b,
                   Suivi &suivi, const std::vector<int> &fermerDansEnfant = {});

// Waits until the child has exec'd; if it could not, or not within
// DELAI_DEMARRAGE, reaps it and throws.
void confirmerDemarrage(Suivi &suivi, Descripteur &echec);

// One turn of the harness's loop: waits at most attente for output (and
// for room on ecriture, when it is >= 0), then reads what every child wrote
// and reaps those that have ended. A child past PLAFOND_CAPTURE is killed
// with its group, and this throws std::runtime_error.
void pomper(std::span<Suivi> suivis, std::chrono::milliseconds attente, int ecriture = -1);

// Pumps until every child is reaped with both its streams at their end; at
// echeance those still running are killed with their group (delaiDepasse),
// and what they wrote is taken.
void suivreJusquaLaFin(std::span<Suivi> suivis, std::chrono::steady_clock::time_point echeance);
