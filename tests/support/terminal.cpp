// The pseudo-terminal driver: opening and setting the terminal, starting
// the program on it, and the bounded read and write loops.
#include "support/terminal.hpp"

#include "support/bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using Horloge = std::chrono::steady_clock;

namespace {

// Reads errno, so it has to be called straight after the failing call, before anything else can
// change it.
[[noreturn]] void echouer(const std::string &quoi) {
    throw std::runtime_error(quoi + ": " + std::strerror(errno));
}

void mettreNonBloquant(int fd) {
    // Adds the flag to those already set. Without it, a write to a terminal whose input is full
    // would block, and the time limits of the loops below would no longer hold.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Descripteur ouvrirMaitre() {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the harness itself.
    Descripteur maitre(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (maitre.fd() < 0) {
        echouer("posix_openpt");
    }
    // The program's side cannot be opened until unlockpt() has succeeded, so this comes before
    // ouvrirEsclave().
    if (grantpt(maitre.fd()) != 0 || unlockpt(maitre.fd()) != 0) {
        echouer("grantpt/unlockpt");
    }
    return maitre;
}

Descripteur ouvrirEsclave(int maitre) {
    char nom[128];
    if (ptsname_r(maitre, nom, sizeof nom) != 0) {
        echouer("ptsname_r");
    }
    Descripteur esclave(open(nom, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (esclave.fd() < 0) {
        echouer(std::string("open ") + nom);
    }
    return esclave;
}

// Called before the fork, so the program finds the modes and the size already in place when it
// starts. Only ECHO and ONLCR are ever cleared; the other modes stay as the kernel set them.
void regler(int esclave, const ReglagesTerminal &reglages) {
    termios modes{};
    if (tcgetattr(esclave, &modes) != 0) {
        echouer("tcgetattr");
    }
    if (!reglages.echo) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    }
    if (!reglages.onlcr) {
        modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    }
    if (tcsetattr(esclave, TCSANOW, &modes) != 0) {
        echouer("tcsetattr");
    }
    winsize taille{reglages.lignes, reglages.colonnes, 0, 0};
    if (ioctl(esclave, TIOCSWINSZ, &taille) != 0) {
        echouer("TIOCSWINSZ");
    }
}

std::chrono::milliseconds limite(const SessionTerminal &session,
                                 std::optional<std::chrono::milliseconds> delai) {
    return delai.value_or(session.delai);
}

// WNOHANG gives 0 while the child still runs, which leaves the session unchanged. The recolte flag
// ensures that a child is waited for once only: after that its pid may belong to another process.
void recolterSiFini(SessionTerminal &session) {
    if (session.recolte) {
        return;
    }
    int statut = 0;
    if (waitpid(session.pid, &statut, WNOHANG) == session.pid) {
        decoderStatut(statut, session.issue);
        session.recolte = true;
        // Processes left in the group could hold the terminal or the error pipe open, and
        // terminer() waits for both to close.
        tuerGroupe(session.pid);
    }
}

// Waits at most attente for something to read (or room to write), then
// reads all that is available on the screen and on standard error.
void pomper(SessionTerminal &session, std::chrono::milliseconds attente, short evenements) {
    pollfd attendus[2];
    nfds_t nombre = 0;
    if (session.maitre.fd() >= 0) {
        attendus[nombre++] = {session.maitre.fd(), evenements, 0};
    }
    if (session.tuyauErreurs.fd() >= 0) {
        attendus[nombre++] = {session.tuyauErreurs.fd(), POLLIN, 0};
    }
    // The result is not needed: both descriptors are non-blocking, so the reads below are tried
    // whatever woke the poll. With both closed, nombre is 0 and this is a plain sleep of attente.
    poll(attendus, nombre, static_cast<int>(attente.count()));
    if (session.maitre.fd() >= 0 && !lireDisponible(session.maitre.fd(), session.ecran)) {
        session.maitre.fermer(); // EIO: the program side of the terminal is closed
    }
    // A closed descriptor, fd() below zero, is how the other functions learn that a stream has
    // ended.
    if (session.tuyauErreurs.fd() >= 0 &&
        !lireDisponible(session.tuyauErreurs.fd(), session.issue.erreurs)) {
        session.tuyauErreurs.fermer();
    }
}

std::chrono::milliseconds reste(Horloge::time_point echeance) {
    // Never negative, because poll() takes a negative timeout as no limit. Rounding is downwards:
    // with 0.4 ms left this gives 0, and the caller's loop simply turns again until the deadline.
    return std::max(
        std::chrono::milliseconds(0),
        std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now()));
}

// Reads until trouve() holds; fails on timeout or once the terminal closed.
testing::AssertionResult lireJusqua(SessionTerminal &session, const std::function<bool()> &trouve,
                                    const std::string &quoi, std::chrono::milliseconds delai) {
    const auto echeance = Horloge::now() + delai;
    for (;;) {
        // Tested before the closing and the deadline, so that bytes which came with the last read
        // still count. With a delay of 0 the wait succeeds if the text is already on the screen.
        if (trouve()) {
            return testing::AssertionSuccess();
        }
        if (session.maitre.fd() < 0) {
            return testing::AssertionFailure()
                   << "terminal closed before " << quoi << "; screen: " << echapper(session.ecran);
        }
        if (Horloge::now() >= echeance) {
            return testing::AssertionFailure() << "no " << quoi << " after " << delai.count()
                                               << " ms; screen: " << echapper(session.ecran);
        }
        pomper(session, reste(echeance), POLLIN);
    }
}

// Tries one write and moves fait on by what was taken. A full terminal or an interrupted call
// returns true with fait unchanged, meaning try again later; false means a lasting error.
bool ecrireUnPeu(SessionTerminal &session, const std::string &octets, size_t &fait) {
    ssize_t n = write(session.maitre.fd(), octets.data() + fait, octets.size() - fait);
    if (n > 0) {
        fait += static_cast<size_t>(n);
    }
    return n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

SessionTerminal::SessionTerminal(const Lancement &lancement, const ReglagesTerminal &reglages)
    : delai(lancement.delai) {
    if (!lancement.entree.empty()) {
        throw std::invalid_argument("a terminal session takes its input from taper()");
    }
    preparerDossier(dossier.chemin(), lancement.preparation);
    maitre = ouvrirMaitre();
    Descripteur esclave = ouvrirEsclave(maitre.fd());
    regler(esclave.fd(), reglages);
    int erreurs[2];
    if (pipe2(erreurs, O_CLOEXEC) != 0) {
        echouer("pipe2");
    }
    tuyauErreurs = Descripteur(erreurs[0]);
    Descripteur ecritureErreurs(erreurs[1]);
    Branchements b{esclave.fd(), esclave.fd(), ecritureErreurs.fd(), esclave.fd(), -1};
    Enfant enfant = forker(lancement, dossier.chemin(), b, {maitre.fd(), erreurs[0]});
    pid = enfant.pid;
    esclave.fermer(); // from now on the terminal closes when the program's side does
    // The harness must not keep a write end, or standard error would not reach its end when the
    // program finishes.
    ecritureErreurs.fermer();
    confirmerDemarrage(enfant);
    mettreNonBloquant(maitre.fd());
    mettreNonBloquant(tuyauErreurs.fd());
}

SessionTerminal::~SessionTerminal() {
    // A child already reaped must not be signalled, since its pid may have been reused. The wait
    // after the kill leaves no zombie behind.
    if (pid > 0 && !recolte) {
        tuerEnfant(pid);
        int statut;
        waitpid(pid, &statut, 0);
    }
}

testing::AssertionResult attendreFin(SessionTerminal &session, const std::string &fin,
                                     std::optional<std::chrono::milliseconds> delai) {
    // Looks at the end of the whole screen and ignores the cursor. If more text follows fin in the
    // same read, the condition does not hold and the wait goes on.
    auto trouve = [&] { return session.ecran.ends_with(fin); };
    testing::AssertionResult resultat =
        lireJusqua(session, trouve, "screen ending with " + echapper(fin), limite(session, delai));
    if (resultat) {
        session.curseur = session.ecran.size();
    }
    return resultat;
}

testing::AssertionResult attendreContenu(SessionTerminal &session, const std::string &motif,
                                         std::optional<std::chrono::milliseconds> delai) {
    size_t position = std::string::npos;
    auto trouve = [&] {
        // Each try starts again from the cursor, because motif may arrive split over two reads.
        // With the cursor at 0 and "xxabc" on the screen, "abc" is found at 2 and the cursor moves
        // to 5. A failed wait leaves the cursor where it was.
        position = session.ecran.find(motif, session.curseur);
        return position != std::string::npos;
    };
    testing::AssertionResult resultat =
        lireJusqua(session, trouve, echapper(motif), limite(session, delai));
    if (resultat) {
        session.curseur = position + motif.size();
    }
    return resultat;
}

testing::AssertionResult taper(SessionTerminal &session, const std::string &octets,
                               std::optional<std::chrono::milliseconds> delai) {
    const auto echeance = Horloge::now() + limite(session, delai);
    size_t fait = 0;
    // Writing alternates with reading: a program blocked on a full output would stop taking input.
    // At least one write is tried before the deadline is looked at, and empty input succeeds at
    // once.
    while (fait < octets.size()) {
        if (session.maitre.fd() < 0 || !ecrireUnPeu(session, octets, fait)) {
            return testing::AssertionFailure()
                   << "terminal closed while typing " << echapper(octets)
                   << "; screen: " << echapper(session.ecran);
        }
        if (fait < octets.size() && Horloge::now() >= echeance) {
            return testing::AssertionFailure()
                   << "input not taken while typing " << echapper(octets)
                   << "; screen: " << echapper(session.ecran);
        }
        if (fait < octets.size()) {
            // POLLOUT wakes the poll when there is room to type again; the 5 ms cap bounds each
            // wait before the next write is tried.
            pomper(session, std::min(reste(echeance), std::chrono::milliseconds(5)),
                   POLLIN | POLLOUT);
        }
    }
    return testing::AssertionSuccess();
}

Issue terminer(SessionTerminal &session, std::optional<std::chrono::milliseconds> delai) {
    const auto echeance = Horloge::now() + limite(session, delai);
    // The tick bounds how late a program that closed the terminal early is seen to end.
    constexpr std::chrono::milliseconds tic{5};
    for (;;) {
        recolterSiFini(session);
        // The end of the process is not enough: bytes written just before it may still be unread,
        // so both streams must have reached their end as well.
        if (session.recolte && session.maitre.fd() < 0 && session.tuyauErreurs.fd() < 0) {
            break;
        }
        if (Horloge::now() >= echeance) {
            // At the deadline the child may already be reaped while another process holds a stream
            // open. That is not reported as a timeout; delaiDepasse is set only when the child
            // itself had to be killed.
            if (!session.recolte) {
                tuerEnfant(session.pid);
                int statut = 0;
                waitpid(session.pid, &statut, 0);
                decoderStatut(statut, session.issue);
                session.recolte = true;
                session.issue.delaiDepasse = true;
            }
            // One last read without waiting collects what was written before the kill. The streams
            // are then closed without waiting for their end.
            pomper(session, std::chrono::milliseconds(0), POLLIN);
            session.maitre.fermer();
            session.tuyauErreurs.fermer();
            break;
        }
        pomper(session, std::min(reste(echeance), tic), POLLIN);
    }
    // A copy, so the session stays readable. Calling again returns the same issue at once, as the
    // child is reaped and both descriptors are closed.
    Issue issue = session.issue;
    issue.sortie = session.ecran;
    return issue;
}
