// Real child processes for end-to-end tests: the fork/exec dance and the
// capture of the output pipes under a time limit.
#include "support/process.hpp"

#include "support/bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Horloge = std::chrono::steady_clock;

namespace {

// A write may take fewer bytes than asked, so the rest is offered again from fait: of 10 bytes
// with 4 taken, the next call offers 6. A signal that interrupts the call is no failure.
void ecrireTout(int fd, const std::string &octets, const std::string &quoi) {
    size_t fait = 0;
    while (fait < octets.size()) {
        ssize_t n = write(fd, octets.data() + fait, octets.size() - fait);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            echecSysteme(quoi);
        }
        fait += static_cast<size_t>(n);
    }
}

// ---- The child's side: only system calls on data prepared before fork ----

struct TexteC {
    // Owns the characters that pointeurs points into. A move keeps these addresses valid, but a
    // copy would point into the original's strings, and so would any change to the list need a new
    // call of fixer.
    std::vector<std::string> textes;
    std::vector<char *> pointeurs;

    // Rebuilds the table from nothing, so it may be called again, and ends it with the null
    // pointer execve requires.
    void fixer() {
        pointeurs.clear();
        for (std::string &texte : textes) {
            pointeurs.push_back(texte.data());
        }
        pointeurs.push_back(nullptr);
    }
};

// Inherited variables come first, without those the run sets itself, then the run's own. With
// LANG=fr inherited and LANG set to C by the run, the child gets LANG=C alone, never two entries
// of one name.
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
        std::string variable = nom;
        env.textes.push_back(variable.append("=").append(valeur));
    }
    // Only after the last addition: a growing vector moves its strings, and short ones carry their
    // characters with them.
    env.fixer();
    return env;
}

// The steps of a child's start that can fail, as its report names them.
enum class Etape {
    groupe,
    terminal,
    branchements,
    dossier,
    entree,
    suppression,
    limite,
    utilisateur,
    gardien,
    exec,
    tuyau
};

// Sent raw through the failure pipe between two copies of the same process, and small enough for
// the pipe to take it in one piece.
struct RapportEchec {
    Etape etape;
    int erreur;
};

const char *nomEtape(Etape etape) {
    switch (etape) {
    case Etape::groupe:
        return "setsid/setpgid";
    case Etape::terminal:
        return "controlling terminal";
    case Etape::branchements:
        return "dup2";
    case Etape::dossier:
        return "chdir";
    case Etape::suppression:
        return "rmdir";
    case Etape::limite:
        return "setrlimit";
    case Etape::entree:
        return "standard input";
    case Etape::utilisateur:
        return "setgroups/setgid/setuid";
    case Etape::gardien:
        return "prctl PR_SET_PDEATHSIG";
    case Etape::exec:
        return "execve";
    case Etape::tuyau:
        break;
    }
    return "pipe";
}

// Copies errno before write can change it. Leaves by _exit, since exit would run the harness's own
// exit handlers and flush its buffered output a second time from the child.
[[noreturn]] void abandonnerEnfant(int echec, Etape etape) {
    RapportEchec rapport{etape, errno};
    (void)!write(echec, &rapport, sizeof rapport);
    _exit(127);
}

// No byte is ever sent: read returns 0 once every copy of the barrier's write end is closed, which
// is the signal to go.
void attendreDepart(int depart) {
    char octet;
    while (read(depart, &octet, 1) != 0) {
        if (errno != EINTR) {
            return;
        }
    }
}

// Gives the child a process group of its own, whose number is its pid, so that killing the group
// reaches its descendants and spares the harness. A terminal needs a whole new session, as only a
// session leader can take a controlling terminal.
void rattacher(const Branchements &b, int echec) {
    if (b.terminal >= 0) {
        if (setsid() < 0) {
            abandonnerEnfant(echec, Etape::groupe);
        }
        if (ioctl(b.terminal, TIOCSCTTY, 0) < 0) {
            abandonnerEnfant(echec, Etape::terminal);
        }
    } else if (setpgid(0, 0) < 0) {
        abandonnerEnfant(echec, Etape::groupe);
    }
    // The copies made by dup2 do not inherit close-on-exec, so they outlive execve while the
    // descriptors they came from do not.
    if (dup2(b.entree, 0) < 0 || dup2(b.sortie, 1) < 0 || dup2(b.erreurs, 2) < 0) {
        abandonnerEnfant(echec, Etape::branchements);
    }
}

void installerDansDossier(const Lancement &lancement, const char *dossier, int echec) {
    if (chdir(dossier) < 0) {
        abandonnerEnfant(echec, Etape::dossier);
    }
    // Opened after chdir, so a relative path starts from the run's folder; it replaces the
    // standard input already connected.
    if (!lancement.entreeDepuis.empty()) {
        const int entree = open(lancement.entreeDepuis.c_str(), O_RDONLY);
        if (entree < 0 || dup2(entree, 0) < 0) {
            abandonnerEnfant(echec, Etape::entree);
        }
        close(entree);
    }
    // rmdir takes only an empty folder. The child then starts in a current folder that no longer
    // has a name.
    if (lancement.supprimerDossierAvantExec && rmdir(dossier) < 0) {
        abandonnerEnfant(echec, Etape::suppression);
    }
}

// Sets the soft and the hard limit alike, so that an unprivileged program cannot raise it again.
// Without a value nothing is changed, and the zeros in limite are not used.
void limiter(int ressource, const std::optional<rlim_t> &valeur, int echec) {
    const rlimit limite{valeur.value_or(0), valeur.value_or(0)};
    if (valeur && setrlimit(ressource, &limite) < 0) {
        abandonnerEnfant(echec, Etape::limite);
    }
}

// Set before the change of user, so that the limit on processes counts
// the new user's.
void limiterRessources(const Lancement &lancement, int echec) {
    const std::optional<off_t> taille = lancement.limiteTailleFichier;
    limiter(RLIMIT_FSIZE, taille ? std::optional<rlim_t>(*taille) : std::nullopt, echec);
    limiter(RLIMIT_NPROC, lancement.limiteProcessus, echec);
}

struct Identite {
    uid_t uid;
    gid_t gid;
};

// Looked up in the parent: the child after fork only makes system calls.
Identite nobody() {
    // The entry belongs to the C library and may be overwritten by a later lookup, so its two
    // numbers are copied out at once.
    const passwd *entree = getpwnam("nobody");
    if (entree == nullptr) {
        throw std::runtime_error("no user nobody");
    }
    return {entree->pw_uid, entree->pw_gid};
}

// The user comes last: once setuid has given up root, the groups could no longer be changed.
// Without an identity the child keeps the harness's user.
void devenirNobody(const std::optional<Identite> &identite, int echec) {
    if (identite &&
        (setgroups(0, nullptr) < 0 || setgid(identite->gid) < 0 || setuid(identite->uid) < 0)) {
        abandonnerEnfant(echec, Etape::utilisateur);
    }
}

// Set after the change of user, which clears it. A harness that died
// before it was set has left the child to another parent: it ends there.
void mourirAvecLeHarnais(pid_t harnais, int echec) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) < 0) {
        abandonnerEnfant(echec, Etape::gardien);
    }
    // Compared with the pid noted before fork rather than with 1, because an orphan may be adopted
    // by another reaper than init.
    if (getppid() != harnais) {
        _exit(127);
    }
}

// The hostile starts: standard output going nowhere, closed descriptors.
void degraderStandards(const Lancement &lancement, int echec) {
    // With its only reader closed, the pipe makes the program's first write to standard output
    // raise SIGPIPE, or fail with EPIPE if it ignores that signal.
    if (lancement.sortieSansLecteur) {
        int fds[2];
        if (pipe(fds) < 0 || dup2(fds[1], 1) < 0) {
            abandonnerEnfant(echec, Etape::tuyau);
        }
        close(fds[0]);
        close(fds[1]);
    }
    // Closed after the pipe above is made; otherwise pipe could be given the freed numbers 0 to 2
    // and upset the standard streams.
    for (int fd : lancement.descripteursFermes) {
        close(fd);
    }
}

// Ignored signals and the blocked mask pass through execve, so without this a SIGPIPE ignored by
// the harness would be ignored by the program under test as well.
void remettreSignaux() {
    for (int s = 1; s < NSIG; ++s) {
        signal(s, SIG_DFL); // refused for SIGKILL and SIGSTOP, which are never changed
    }
    sigset_t aucun;
    sigemptyset(&aucun);
    sigprocmask(SIG_SETMASK, &aucun, nullptr);
}

// Everything the child needs, made before fork.
struct Preparatifs {
    // Built before fork because the child must not allocate: another thread of the harness could
    // have held the allocator's lock at that moment.
    TexteC argv;
    TexteC env;
    std::string executable; // argv[0], or nobody's copy of it
    std::optional<Identite> identite;
    pid_t harnais;
};

// Follows a fixed order: streams and group, the barrier, then the folder and limits with the
// harness's rights, and only then the change of user. The parent-death signal, the signal reset
// and the degraded streams come after it. Each step that fails reports through echec and ends the
// child.
[[noreturn]] void devenirProgramme(const Lancement &lancement, const char *dossier,
                                   const Branchements &b, const std::vector<int> &fermer, int echec,
                                   Preparatifs &p) {
    // Done first: a child keeping its own copy of the barrier's write end would wait for itself
    // and never see the end of file.
    for (int fd : fermer) {
        close(fd);
    }
    rattacher(b, echec);
    if (b.depart >= 0) {
        attendreDepart(b.depart);
    }
    installerDansDossier(lancement, dossier, echec);
    limiterRessources(lancement, echec);
    devenirNobody(p.identite, echec);
    mourirAvecLeHarnais(p.harnais, echec);
    remettreSignaux();
    degraderStandards(lancement, echec);
    // Nothing of the harness but the three standard streams survives exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // The failure pipe was only marked close-on-exec, not closed, so a failing execve can still be
    // reported. When execve succeeds, its closing tells the harness that the program started. The
    // path is taken as given, without a search in PATH.
    execve(p.executable.c_str(), p.argv.pointeurs.data(), p.env.pointeurs.data());
    abandonnerEnfant(echec, Etape::exec);
}

// Needs a non-empty argv, which forker checks beforehand. Runs in the parent, where it may
// allocate, read the user database and throw.
Preparatifs preparer(const Lancement &lancement, Suivi &suivi) {
    Preparatifs p{
        {lancement.argv, {}}, environnementEnfant(lancement), lancement.argv[0], {}, getpid()};
    p.argv.fixer();
    if (lancement.enNobody) {
        p.identite = nobody();
        // A chosen user replaces the uid alone; the group remains nobody's, so the user nobody has
        // to exist in either case.
        p.identite->uid = lancement.utilisateur.value_or(p.identite->uid);
        // The copy is held by suivi, so it stays on disk as long as the child is being followed.
        p.executable = copierPourNobody(p.executable, suivi.copie);
    }
    return p;
}

// ---- The parent's side -------------------------------------------------

void decoderStatut(int statutAttente, Issue &issue) {
    issue.termine = WIFEXITED(statutAttente);
    issue.statut = issue.termine ? WEXITSTATUS(statutAttente) : -1;
    issue.signal = WIFSIGNALED(statutAttente) ? WTERMSIG(statutAttente) : 0;
}

// Reaps the child at most once: afterwards its pid may be given to another process, so the guard
// keeps it from being waited for or killed again. Without bloquer, waitpid returns 0 for a child
// still running and nothing changes.
void recolter(Suivi &suivi, bool bloquer) {
    if (suivi.recolte || suivi.pid <= 0) {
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
        kill(-suivi.pid, SIGKILL); // what it left running would outlive the test
    }
}

// Kills a child not yet reaped with its group, and reaps it.
void abattre(Suivi &suivi) {
    if (suivi.recolte || suivi.pid <= 0) {
        return;
    }
    kill(-suivi.pid, SIGKILL);
    kill(suivi.pid, SIGKILL); // in case the child has not made its group yet
    recolter(suivi, true);
}

// Reads what is available on a non-blocking descriptor; false at end of file
// or on an error such as EIO (a terminal whose program side is closed).
// Stops once past the ceiling, for verifierPlafond to end the writer.
bool lireDisponible(int fd, std::string &destination) {
    char tampon[4096];
    // The size is tested before each read, so a stream can pass the ceiling by at most one buffer,
    // 4096 bytes. Passing it is what tells a stream that is too long from one that just fills it.
    while (destination.size() <= PLAFOND_CAPTURE) {
        ssize_t n = read(fd, tampon, sizeof tampon);
        if (n > 0) {
            destination.append(tampon, static_cast<size_t>(n));
        } else if (n == 0) {
            return false;
        } else if (errno != EINTR) {
            // Nothing to read for now is not the end: the stream stays open for a later round.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }
    return true;
}

// A closed descriptor is the mark of a finished stream: attendre no longer polls it and fini
// counts it as done.
void lireOuFermer(Descripteur &fd, std::string &destination) {
    if (fd.fd() >= 0 && !lireDisponible(fd.fd(), destination)) {
        fd.fermer();
    }
}

// A child past the ceiling is ended before the harness holds any more.
void verifierPlafond(Suivi &suivi) {
    // Each stream is measured by itself. The exception leaves the other children to the
    // destructors of their Suivi, which kill them.
    for (const std::string *flux : {&suivi.issue.sortie, &suivi.issue.erreurs}) {
        if (flux->size() > PLAFOND_CAPTURE) {
            abattre(suivi);
            throw std::runtime_error(
                "child " + std::to_string(suivi.pid) + " wrote more than " +
                std::to_string(PLAFOND_CAPTURE) +
                " bytes on one stream, the harness's ceiling: it was killed with its group "
                "(a program writing without end?); its first bytes: " +
                echapper(flux->substr(0, 200)));
        }
    }
}

// Only waits; the outcome of poll is ignored, because the descriptors are non-blocking and pomper
// tries each of them anyway. An interrupted poll is just a shorter wait. Finished streams are left
// out, as their hang-up would wake poll at once every time. With none left it is a plain sleep,
// which paces the wait for a child that closed its streams early.
void attendre(std::span<Suivi> suivis, std::chrono::milliseconds attente, int ecriture) {
    std::vector<pollfd> attendus;
    for (Suivi &suivi : suivis) {
        for (const Descripteur *fd : {&suivi.sortie, &suivi.erreurs}) {
            if (fd->fd() >= 0) {
                attendus.push_back({fd->fd(), POLLIN, 0});
            }
        }
    }
    if (ecriture >= 0) {
        attendus.push_back({ecriture, POLLOUT, 0});
    }
    poll(attendus.data(), attendus.size(), static_cast<int>(attente.count()));
}

// An anonymous regular file in memory holding octets, positioned at 0.
Descripteur fichierAnonyme(const std::string &octets) {
    // A file rather than a pipe: input of any size is written in full before the child exists,
    // with no reader needed to make room.
    Descripteur fd(memfd_create("facture-entree", MFD_CLOEXEC));
    if (fd.fd() < 0) {
        echecSysteme("memfd_create");
    }
    ecrireTout(fd.fd(), octets, "write standard input");
    // The child shares this descriptor's position, and would meet the end of file at once if it
    // were left after the last byte.
    if (lseek(fd.fd(), 0, SEEK_SET) != 0) {
        echecSysteme("lseek standard input");
    }
    return fd;
}

// Reaped, and both its streams at their end.
bool fini(const Suivi &suivi) {
    // Both conditions are needed: a reaped child may leave unread output in its pipes, and one
    // that closed its streams may still be running.
    return suivi.recolte && suivi.sortie.fd() < 0 && suivi.erreurs.fd() < 0;
}

// Forks one child per poste, each held at the barrier until it is released.
void demarrerTous(const Lancement &lancement, const std::vector<Poste> &postes,
                  std::span<Suivi> suivis) {
    // A single run needs no barrier: both ends remain -1, and the child then skips the wait.
    int barriere[2] = {-1, -1};
    if (postes.size() > 1 && pipe2(barriere, O_CLOEXEC) != 0) {
        echecSysteme("pipe2");
    }
    Descripteur lectureBarriere(barriere[0]);
    Descripteur ecritureBarriere(barriere[1]);
    std::vector<Descripteur> echecs;
    for (size_t i = 0; i < postes.size(); ++i) {
        // The harness's copies of this input and of the child's pipe ends close at the end of each
        // turn. If it kept a write end, the output would never reach its end of file.
        const Descripteur entree = fichierAnonyme(postes[i].entree);
        Tuyau sortie = tuyau(SensTuyau::VersLeHarnais);
        Tuyau erreurs = tuyau(SensTuyau::VersLeHarnais);
        const Branchements b{.entree = entree.fd(),
                             .sortie = sortie.enfant.fd(),
                             .erreurs = erreurs.enfant.fd(),
                             .depart = lectureBarriere.fd()};
        echecs.push_back(
            forker(lancement, postes[i].dossier, b, suivis[i], {ecritureBarriere.fd()}));
        suivis[i].sortie = std::move(sortie.harnais);
        suivis[i].erreurs = std::move(erreurs.harnais);
    }
    ecritureBarriere.fermer(); // every child now leaves the barrier together
    // Confirmed only after the release: a child held at the barrier cannot reach execve, so
    // confirming it in the loop above would run into the start's time limit.
    for (size_t i = 0; i < postes.size(); ++i) {
        confirmerDemarrage(suivis[i], echecs[i]);
    }
}

std::vector<Issue> executerDans(const Lancement &lancement, const std::string &dossier,
                                const std::vector<std::string> &entrees) {
    // The folder is prepared once, before any child starts, and all the runs share it.
    amenagerDossier(lancement, dossier);
    std::vector<Poste> postes;
    postes.reserve(entrees.size());
    for (const std::string &entree : entrees) {
        postes.push_back({dossier, entree});
    }
    return executerPostes(lancement, postes);
}

} // namespace

// Each process's real user and threads, from its status in /proc; one
// that ends meanwhile counts for none.
uid_t utilisateurDuTest() {
    // Gives each test process a uid of its own, so that tests running side by side do not count
    // each other's processes: pid 1234 gives 3001234.
    return 3000000 + static_cast<uid_t>(getpid());
}

size_t tachesDe(uid_t utilisateur) {
    const std::string uid = std::to_string(utilisateur);
    size_t taches = 0;
    for (const std::filesystem::directory_entry &entree :
         std::filesystem::directory_iterator("/proc")) {
        std::ifstream etat(entree.path() / "status");
        bool sien = false;
        for (std::string ligne; std::getline(etat, ligne);) {
            // The first number on the Uid line is the real user, and the tab after it keeps 300
            // from matching 3000. That line precedes Threads in the file, so sien is settled in
            // time. A status that cannot be opened yields no lines.
            sien |= ligne.starts_with("Uid:\t" + uid + "\t");
            if (sien && ligne.starts_with("Threads:")) {
                taches += std::stoul(ligne.substr(8));
            }
        }
    }
    return taches;
}

// A copy of the program that nobody may run whatever folders hold the
// original: the copy and its folder rwxr-xr-x, under the temporary root.
std::string copierPourNobody(const std::string &programme,
                             std::optional<DossierTemporaire> &copie) {
    // Makes a new temporary folder, and discards the one a previous copy used, if there was one.
    copie.emplace();
    std::string chemin =
        copie->chemin() + "/" + std::filesystem::path(programme).filename().string();
    std::error_code erreur;
    std::filesystem::copy_file(programme, chemin, erreur);
    if (erreur) {
        throw std::runtime_error("copy " + programme + " for nobody: " + erreur.message());
    }
    // Set explicitly, as copy_file carries over the original's permissions, which may shut out
    // other users.
    if (chmod(copie->chemin().c_str(), 0755) < 0 || chmod(chemin.c_str(), 0755) < 0) {
        echecSysteme("chmod " + chemin);
    }
    return chemin;
}

// ---- Runs ---------------------------------------------------------------

void amenagerDossier(const Lancement &lancement, const std::string &dossier) {
    // The entries are written before the owner and mode change, since the mode asked for may
    // forbid writing in the folder.
    preparerDossier(dossier, lancement.preparation);
    // Only the folder itself changes owner, not the entries in it, and the group -1 leaves its
    // group as it was.
    if (lancement.dossierANobody &&
        chown(dossier.c_str(), lancement.utilisateur.value_or(nobody().uid),
              static_cast<gid_t>(-1)) < 0) {
        echecSysteme("chown " + dossier);
    }
    if (lancement.modeDossier && chmod(dossier.c_str(), *lancement.modeDossier) < 0) {
        echecSysteme("chmod " + dossier);
    }
}

// Gives for instance "exit 3", or "signal 9 (time limit)" for a child killed at the deadline.
std::string resume(const Issue &issue) {
    std::string texte = issue.termine ? "exit " + std::to_string(issue.statut)
                                      : "signal " + std::to_string(issue.signal);
    return issue.delaiDepasse ? texte + " (time limit)" : texte;
}

const char *programmeChoisi(const char *variable, const char *construit) {
    const char *choisi = getenv(variable);
    // A variable set to the empty string counts as not set.
    return choisi != nullptr && *choisi != '\0' ? choisi : construit;
}

const char *programmeLivre() {
    return programmeChoisi("FACTURE_PROGRAMME", FACTURE_BINAIRE);
}

Execution executer(const Lancement &lancement) {
    Execution execution;
    std::vector<Issue> issues =
        executerDans(lancement, execution.dossier.chemin(), {lancement.entree});
    // Assigns only the Issue part, so that the temporary folder the run used stays with the result
    // for the caller to inspect. One input gives exactly one issue.
    static_cast<Issue &>(execution) = std::move(issues.front());
    return execution;
}

// Starts one child for each input, all in the same folder and released together; the issues keep
// the order of the inputs.
Course executerEnsemble(const Lancement &lancement, const std::vector<std::string> &entrees) {
    Course course;
    course.issues = executerDans(lancement, course.dossier.chemin(), entrees);
    return course;
}

std::vector<Issue> executerPostes(const Lancement &lancement, const std::vector<Poste> &postes) {
    // Taken before the children start, so the time spent starting them counts against the limit.
    const auto echeance = Horloge::now() + lancement.delai;
    // If anything below throws, destroying these kills and reaps every child already started.
    std::vector<Suivi> suivis(postes.size());
    demarrerTous(lancement, postes, suivis);
    suivreJusquaLaFin(suivis, echeance);
    std::vector<Issue> issues;
    issues.reserve(suivis.size());
    for (Suivi &suivi : suivis) {
        issues.push_back(std::move(suivi.issue));
    }
    return issues;
}

// ---- The driver ---------------------------------------------------------

Descripteur::~Descripteur() {
    fermer();
}

Descripteur::Descripteur(Descripteur &&autre) noexcept : fd_(autre.fd_) {
    // Leaves the source empty, so that the descriptor is closed once and not by both objects.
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

void mettreNonBloquant(int fd) {
    // The flag belongs to the open file, not to the number; the two ends of a pipe are separate
    // open files, so the child's end still blocks as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void Descripteur::fermer() {
    if (fd_ >= 0) {
        close(fd_);
        // Makes a second call harmless: it cannot close a number that has since been given to
        // another file.
        fd_ = -1;
    }
}

Tuyau tuyau(SensTuyau sens) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        echecSysteme("pipe2");
    }
    // Data leaves a pipe at fds[0] and enters at fds[1]: towards the harness, the harness keeps
    // fds[0] and the child gets fds[1], and the other way round otherwise.
    const bool lit = sens == SensTuyau::VersLeHarnais;
    Tuyau bouts{Descripteur(fds[lit ? 0 : 1]), Descripteur(fds[lit ? 1 : 0])};
    mettreNonBloquant(bouts.harnais.fd());
    return bouts;
}

Suivi::~Suivi() {
    abattre(*this);
}

// Returns the read end of the failure pipe, to be given to confirmerDemarrage. It does not wait
// for execve itself, so several children can be forked before any is confirmed.
Descripteur forker(const Lancement &lancement, const std::string &dossier, const Branchements &b,
                   Suivi &suivi, const std::vector<int> &fermerDansEnfant) {
    if (lancement.argv.empty()) {
        throw std::runtime_error("nothing to run: empty argv");
    }
    Preparatifs preparatifs = preparer(lancement, suivi);
    int echec[2];
    if (pipe2(echec, O_CLOEXEC) != 0) {
        echecSysteme("pipe2");
    }
    Descripteur lectureEchec(echec[0]);
    Descripteur ecritureEchec(echec[1]);
    suivi.pid = fork();
    if (suivi.pid < 0) {
        echecSysteme("fork");
    }
    if (suivi.pid == 0) {
        close(echec[0]);
        devenirProgramme(lancement, dossier.c_str(), b, fermerDansEnfant, echec[1], preparatifs);
    }
    // Not done for a terminal: the child then calls setsid, which fails for a process that already
    // leads a group.
    if (b.terminal < 0) {
        setpgid(suivi.pid, suivi.pid); // so that the group exists before anyone kills it
    }
    // The harness's write end closes on return; left open, it would keep the end of file that
    // means a successful start from ever arriving.
    return lectureEchec;
}

// Three outcomes: nothing within the delay kills the child and throws, a report is thrown as the
// step that failed, and an end of file without a report is taken as started.
void confirmerDemarrage(Suivi &suivi, Descripteur &echec) {
    pollfd attente{echec.fd(), POLLIN, 0};
    const int delai = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(DELAI_DEMARRAGE).count());
    int pret;
    do {
        pret = poll(&attente, 1, delai);
    } while (pret < 0 && errno == EINTR);
    if (pret == 0) {
        abattre(suivi);
        throw std::runtime_error("child did not start its program within " +
                                 std::to_string(DELAI_DEMARRAGE.count()) + " s");
    }
    RapportEchec rapport{};
    ssize_t n;
    do {
        n = read(echec.fd(), &rapport, sizeof rapport);
    } while (n < 0 && errno == EINTR);
    echec.fermer();
    if (n <= 0) {
        return;
    }
    // The child calls _exit right after its report, so this blocking wait is short.
    recolter(suivi, true);
    // Puts the child's error back in errno, which the reaping may have changed.
    errno = rapport.erreur;
    echecSysteme(std::string("child could not start: ") + nomEtape(rapport.etape));
}

// One round: wait, read both streams, check the ceiling, then reap without blocking. A child
// reaped here may still have output in its pipes, which later rounds collect.
void pomper(std::span<Suivi> suivis, std::chrono::milliseconds attente, int ecriture) {
    attendre(suivis, attente, ecriture);
    for (Suivi &suivi : suivis) {
        lireOuFermer(suivi.sortie, suivi.issue.sortie);
        lireOuFermer(suivi.erreurs, suivi.issue.erreurs);
        verifierPlafond(suivi);
        recolter(suivi, false);
    }
}

void suivreJusquaLaFin(std::span<Suivi> suivis, Horloge::time_point echeance) {
    // The tick bounds how late a child that closed its streams early is seen to end.
    constexpr std::chrono::milliseconds tic{5};
    for (;;) {
        if (std::all_of(suivis.begin(), suivis.end(), fini)) {
            return;
        }
        // Cut down to whole milliseconds, so less than one millisecond left counts as expired.
        const auto reste =
            std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now());
        if (reste.count() <= 0) {
            break;
        }
        pomper(suivis, std::min(reste, tic));
    }
    for (Suivi &suivi : suivis) {
        // Set before abattre, which reaps the child and would hide that it was late. A child that
        // ended in time is not marked, even if a process it left behind still holds its streams
        // open.
        suivi.issue.delaiDepasse = !suivi.recolte;
        abattre(suivi);
    }
    // Collects what the killed children had already written, up to the ceiling.
    pomper(suivis, std::chrono::milliseconds(0));
    for (Suivi &suivi : suivis) {
        // A descendant that moved to another group may still hold a write end, so the streams are
        // closed without waiting for their end of file.
        suivi.sortie.fermer();
        suivi.erreurs.fermer();
    }
}
