// Real child processes for end-to-end tests: the fork/exec dance and the
// capture of the output pipes under a time limit.
#include "support/process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using Horloge = std::chrono::steady_clock;

namespace {

[[noreturn]] void echouer(const std::string &quoi) {
    throw std::runtime_error(quoi + ": " + std::strerror(errno));
}

void ecrireTout(int fd, const std::string &octets, const std::string &quoi) {
    size_t fait = 0;
    while (fait < octets.size()) {
        ssize_t n = write(fd, octets.data() + fait, octets.size() - fait);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            echouer(quoi);
        }
        fait += static_cast<size_t>(n);
    }
}

// ---- The child's side: only system calls on data prepared before fork ----

struct TexteC {
    std::vector<std::string> textes;
    std::vector<char *> pointeurs;

    void fixer() {
        pointeurs.clear();
        for (std::string &texte : textes) {
            pointeurs.push_back(texte.data());
        }
        pointeurs.push_back(nullptr);
    }
};

TexteC environnementEnfant(const Lancement &lancement) {
    TexteC env;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string texte = *variable;
        const std::string nom = texte.substr(0, texte.find('='));
        const bool remplacee =
            std::any_of(lancement.environnement.begin(), lancement.environnement.end(),
                        [&](const auto &ajout) { return ajout.first == nom; });
        if (!remplacee) {
            env.textes.push_back(texte);
        }
    }
    for (const auto &[nom, valeur] : lancement.environnement) {
        env.textes.push_back(nom + "=" + valeur);
    }
    env.fixer();
    return env;
}

struct RapportEchec {
    int etape;
    int erreur;
};

const char *const etapesEnfant[] = {"setsid/setpgid",
                                    "controlling terminal",
                                    "dup2",
                                    "start barrier",
                                    "chdir",
                                    "rmdir",
                                    "setrlimit",
                                    "execve",
                                    "pipe"};

[[noreturn]] void abandonnerEnfant(int echec, int etape) {
    RapportEchec rapport{etape, errno};
    (void)!write(echec, &rapport, sizeof rapport);
    _exit(127);
}

void attendreDepart(int depart) {
    char octet;
    while (read(depart, &octet, 1) != 0) {
        if (errno != EINTR) {
            return;
        }
    }
}

void rattacher(const Branchements &b, int echec) {
    if (b.terminal >= 0) {
        if (setsid() < 0) {
            abandonnerEnfant(echec, 0);
        }
        if (ioctl(b.terminal, TIOCSCTTY, 0) < 0) {
            abandonnerEnfant(echec, 1);
        }
    } else if (setpgid(0, 0) < 0) {
        abandonnerEnfant(echec, 0);
    }
    if (dup2(b.entree, 0) < 0 || dup2(b.sortie, 1) < 0 || dup2(b.erreurs, 2) < 0) {
        abandonnerEnfant(echec, 2);
    }
}

void installerDansDossier(const Lancement &lancement, const char *dossier, int echec) {
    if (chdir(dossier) < 0) {
        abandonnerEnfant(echec, 4);
    }
    if (lancement.supprimerDossierAvantExec && rmdir(dossier) < 0) {
        abandonnerEnfant(echec, 5);
    }
}

void limiterTaille(const Lancement &lancement, int echec) {
    if (!lancement.limiteTailleFichier) {
        return;
    }
    const rlimit limite{static_cast<rlim_t>(*lancement.limiteTailleFichier),
                        static_cast<rlim_t>(*lancement.limiteTailleFichier)};
    if (setrlimit(RLIMIT_FSIZE, &limite) < 0) {
        abandonnerEnfant(echec, 6);
    }
}

// The hostile starts: standard output going nowhere, closed descriptors.
void degraderStandards(const Lancement &lancement, int echec) {
    if (lancement.sortieSansLecteur) {
        int fds[2];
        if (pipe(fds) < 0 || dup2(fds[1], 1) < 0) {
            abandonnerEnfant(echec, 8);
        }
        close(fds[0]);
        close(fds[1]);
    }
    for (int fd : lancement.descripteursFermes) {
        close(fd);
    }
}

void remettreSignaux() {
    for (int s = 1; s < NSIG; ++s) {
        signal(s, SIG_DFL); // refused for SIGKILL and SIGSTOP, which are never changed
    }
    sigset_t aucun;
    sigemptyset(&aucun);
    sigprocmask(SIG_SETMASK, &aucun, nullptr);
}

[[noreturn]] void devenirProgramme(const Lancement &lancement, const char *dossier,
                                   const Branchements &b, const std::vector<int> &fermer, int echec,
                                   TexteC &argv, TexteC &env) {
    for (int fd : fermer) {
        close(fd);
    }
    rattacher(b, echec);
    if (b.depart >= 0) {
        attendreDepart(b.depart);
    }
    installerDansDossier(lancement, dossier, echec);
    limiterTaille(lancement, echec);
    remettreSignaux();
    degraderStandards(lancement, echec);
    // Nothing of the harness but the three standard streams survives exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(argv.pointeurs[0], argv.pointeurs.data(), env.pointeurs.data());
    abandonnerEnfant(echec, 7);
}

// ---- The parent's side of a group of runs -------------------------------

struct Suivi {
    pid_t pid = -1;
    Descripteur sortie;
    Descripteur erreurs;
    Issue issue;
    bool recolte = false;
};

void mettreNonBloquant(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// A pipe whose read end stays with the harness, non-blocking.
std::pair<Descripteur, Descripteur> tuyauCapture() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        echouer("pipe2");
    }
    mettreNonBloquant(fds[0]);
    return {Descripteur(fds[0]), Descripteur(fds[1])};
}

void recolterSiFini(Suivi &suivi, bool bloquer) {
    if (suivi.recolte) {
        return;
    }
    int statut = 0;
    pid_t pid;
    do {
        pid = waitpid(suivi.pid, &statut, bloquer ? 0 : WNOHANG);
    } while (pid < 0 && errno == EINTR);
    if (pid == suivi.pid) {
        decoderStatut(statut, suivi.issue);
        suivi.recolte = true;
        tuerGroupe(suivi.pid); // what it left running would outlive the test
    }
}

void lireOuFermer(Descripteur &fd, std::string &destination) {
    if (fd.fd() >= 0 && !lireDisponible(fd.fd(), destination)) {
        fd.fermer();
    }
}

bool toutFini(const std::vector<Suivi> &suivis) {
    return std::all_of(suivis.begin(), suivis.end(), [](const Suivi &s) {
        return s.recolte && s.sortie.fd() < 0 && s.erreurs.fd() < 0;
    });
}

void tuerRetardataires(std::vector<Suivi> &suivis) {
    for (Suivi &suivi : suivis) {
        if (!suivi.recolte) {
            tuerEnfant(suivi.pid);
            recolterSiFini(suivi, true);
            suivi.issue.delaiDepasse = true;
        }
        lireOuFermer(suivi.sortie, suivi.issue.sortie);
        lireOuFermer(suivi.erreurs, suivi.issue.erreurs);
        suivi.sortie.fermer();
        suivi.erreurs.fermer();
    }
}

void attendrePipes(std::vector<Suivi> &suivis, std::chrono::milliseconds attente) {
    std::vector<pollfd> attendus;
    for (Suivi &suivi : suivis) {
        for (Descripteur *fd : {&suivi.sortie, &suivi.erreurs}) {
            if (fd->fd() >= 0) {
                attendus.push_back({fd->fd(), POLLIN, 0});
            }
        }
    }
    poll(attendus.data(), attendus.size(), static_cast<int>(attente.count()));
}

void suivreJusquaLaFin(std::vector<Suivi> &suivis, Horloge::time_point echeance) {
    // The tick bounds how late a child that closed its pipes early is seen to end.
    constexpr std::chrono::milliseconds tic{5};
    for (;;) {
        for (Suivi &suivi : suivis) {
            lireOuFermer(suivi.sortie, suivi.issue.sortie);
            lireOuFermer(suivi.erreurs, suivi.issue.erreurs);
            recolterSiFini(suivi, false);
        }
        if (toutFini(suivis)) {
            return;
        }
        const auto reste =
            std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now());
        if (reste.count() <= 0) {
            tuerRetardataires(suivis);
            return;
        }
        attendrePipes(suivis, std::min(reste, tic));
    }
}

// Forks one child per input, each held at the barrier until it is released.
void lancerChacun(const Lancement &lancement, const std::string &dossier,
                  const std::vector<std::string> &entrees, int lectureBarriere,
                  int ecritureBarriere, std::vector<Suivi> &suivis, std::vector<Enfant> &enfants) {
    for (const std::string &entree : entrees) {
        Descripteur stdinFichier = fichierAnonyme(entree);
        auto [lectureSortie, ecritureSortie] = tuyauCapture();
        auto [lectureErreurs, ecritureErreurs] = tuyauCapture();
        Branchements b{stdinFichier.fd(), ecritureSortie.fd(), ecritureErreurs.fd(), -1,
                       lectureBarriere};
        enfants.push_back(forker(lancement, dossier, b, {ecritureBarriere}));
        Suivi suivi;
        suivi.pid = enfants.back().pid;
        suivi.sortie = std::move(lectureSortie);
        suivi.erreurs = std::move(lectureErreurs);
        suivis.push_back(std::move(suivi));
    }
}

void abandonnerTous(std::vector<Enfant> &enfants) {
    for (Enfant &enfant : enfants) {
        if (enfant.pid > 0) {
            tuerEnfant(enfant.pid);
            int statut;
            waitpid(enfant.pid, &statut, 0);
        }
    }
}

// Forks one child per input; with a barrier when there are several.
std::vector<Suivi> demarrerTous(const Lancement &lancement, const std::string &dossier,
                                const std::vector<std::string> &entrees) {
    int barriere[2] = {-1, -1};
    if (entrees.size() > 1 && pipe2(barriere, O_CLOEXEC) != 0) {
        echouer("pipe2");
    }
    Descripteur lectureBarriere(barriere[0]);
    Descripteur ecritureBarriere(barriere[1]);
    std::vector<Suivi> suivis;
    std::vector<Enfant> enfants;
    try {
        lancerChacun(lancement, dossier, entrees, lectureBarriere.fd(), ecritureBarriere.fd(),
                     suivis, enfants);
        ecritureBarriere.fermer(); // every child now leaves the barrier together
        for (Enfant &enfant : enfants) {
            confirmerDemarrage(enfant);
        }
    } catch (...) {
        abandonnerTous(enfants);
        throw;
    }
    return suivis;
}
std::vector<Issue> executerDans(const Lancement &lancement, const std::string &dossier,
                                const std::vector<std::string> &entrees) {
    preparerDossier(dossier, lancement.preparation);
    const auto echeance = Horloge::now() + lancement.delai;
    std::vector<Suivi> suivis = demarrerTous(lancement, dossier, entrees);
    suivreJusquaLaFin(suivis, echeance);
    std::vector<Issue> issues;
    for (Suivi &suivi : suivis) {
        issues.push_back(std::move(suivi.issue));
    }
    return issues;
}

} // namespace

// ---- Runs ---------------------------------------------------------------

std::string resume(const Issue &issue) {
    std::string texte = issue.termine ? "exit " + std::to_string(issue.statut)
                                      : "signal " + std::to_string(issue.signal);
    return issue.delaiDepasse ? texte + " (time limit)" : texte;
}

const char *programmeLivre() {
    const char *choisi = getenv("FACTURE_PROGRAMME");
    return choisi != nullptr && *choisi != '\0' ? choisi : FACTURE_BINAIRE;
}

Execution executer(const Lancement &lancement) {
    Execution execution;
    std::vector<Issue> issues =
        executerDans(lancement, execution.dossier.chemin(), {lancement.entree});
    static_cast<Issue &>(execution) = std::move(issues.front());
    return execution;
}

Course executerEnsemble(const Lancement &lancement, const std::vector<std::string> &entrees) {
    Course course;
    course.issues = executerDans(lancement, course.dossier.chemin(), entrees);
    return course;
}

// ---- Building blocks ----------------------------------------------------

Descripteur::~Descripteur() {
    fermer();
}

Descripteur::Descripteur(Descripteur &&autre) noexcept : fd_(autre.fd_) {
    autre.fd_ = -1;
}

Descripteur &Descripteur::operator=(Descripteur &&autre) noexcept {
    if (this != &autre) {
        fermer();
        fd_ = autre.fd_;
        autre.fd_ = -1;
    }
    return *this;
}

void Descripteur::fermer() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

Enfant forker(const Lancement &lancement, const std::string &dossier, const Branchements &b,
              const std::vector<int> &fermerDansEnfant) {
    if (lancement.argv.empty()) {
        throw std::runtime_error("nothing to run: empty argv");
    }
    TexteC argv{lancement.argv, {}};
    argv.fixer();
    TexteC env = environnementEnfant(lancement);
    int echec[2];
    if (pipe2(echec, O_CLOEXEC) != 0) {
        echouer("pipe2");
    }
    Enfant enfant;
    enfant.echec = Descripteur(echec[0]);
    Descripteur ecritureEchec(echec[1]);
    enfant.pid = fork();
    if (enfant.pid < 0) {
        echouer("fork");
    }
    if (enfant.pid == 0) {
        close(echec[0]);
        devenirProgramme(lancement, dossier.c_str(), b, fermerDansEnfant, echec[1], argv, env);
    }
    if (b.terminal < 0) {
        setpgid(enfant.pid, enfant.pid); // so that the group exists before anyone kills it
    }
    return enfant;
}

void confirmerDemarrage(Enfant &enfant) {
    RapportEchec rapport{};
    ssize_t n;
    do {
        n = read(enfant.echec.fd(), &rapport, sizeof rapport);
    } while (n < 0 && errno == EINTR);
    enfant.echec.fermer();
    if (n <= 0) {
        return;
    }
    int statut;
    waitpid(enfant.pid, &statut, 0);
    enfant.pid = -1;
    errno = rapport.erreur;
    echouer(std::string("child could not start: ") + etapesEnfant[rapport.etape]);
}

void decoderStatut(int statutAttente, Issue &issue) {
    issue.termine = WIFEXITED(statutAttente);
    issue.statut = issue.termine ? WEXITSTATUS(statutAttente) : -1;
    issue.signal = WIFSIGNALED(statutAttente) ? WTERMSIG(statutAttente) : 0;
}

void tuerEnfant(pid_t pid) {
    if (pid > 0) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL); // in case the child has not made its group yet
    }
}

void tuerGroupe(pid_t pid) {
    if (pid > 0) {
        kill(-pid, SIGKILL);
    }
}

Descripteur fichierAnonyme(const std::string &octets) {
    Descripteur fd(memfd_create("facture-entree", MFD_CLOEXEC));
    if (fd.fd() < 0) {
        echouer("memfd_create");
    }
    ecrireTout(fd.fd(), octets, "write standard input");
    if (lseek(fd.fd(), 0, SEEK_SET) != 0) {
        echouer("lseek standard input");
    }
    return fd;
}

bool lireDisponible(int fd, std::string &destination) {
    char tampon[4096];
    for (;;) {
        ssize_t n = read(fd, tampon, sizeof tampon);
        if (n > 0) {
            destination.append(tampon, static_cast<size_t>(n));
        } else if (n == 0) {
            return false;
        } else if (errno == EINTR) {
            continue;
        } else {
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }
}
