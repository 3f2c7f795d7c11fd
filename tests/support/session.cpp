// Interactive sessions: the two transports, and the bounded waits and
// writes, all on the harness's one loop (pomper).
#include "support/session.hpp"

#include "support/bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using Horloge = std::chrono::steady_clock;

namespace {

Descripteur ouvrirMaitre() {
    // O_NOCTTY keeps the terminal from becoming the harness's own controlling terminal, and
    // O_CLOEXEC keeps the master out of the programs it starts.
    Descripteur maitre(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (maitre.fd() < 0) {
        echecSysteme("posix_openpt");
    }
    // Both calls must succeed before the slave side can be opened.
    if (grantpt(maitre.fd()) != 0 || unlockpt(maitre.fd()) != 0) {
        echecSysteme("grantpt/unlockpt");
    }
    mettreNonBloquant(maitre.fd());
    return maitre;
}

Descripteur ouvrirEsclave(int maitre) {
    char nom[128];
    // ptsname_r writes into the caller's buffer, where ptsname would use one shared by the
    // process.
    if (ptsname_r(maitre, nom, sizeof nom) != 0) {
        echecSysteme("ptsname_r");
    }
    Descripteur esclave(open(nom, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (esclave.fd() < 0) {
        echecSysteme(std::string("open ") + nom);
    }
    return esclave;
}

void regler(int esclave, const ReglagesTerminal &reglages) {
    termios modes{};
    // The current modes are read first so that only the requested flags change. This runs before
    // the fork, so the program's first byte already meets the final settings.
    if (tcgetattr(esclave, &modes) != 0) {
        echecSysteme("tcgetattr");
    }
    if (!reglages.echo) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    }
    if (!reglages.onlcr) {
        modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    }
    if (tcsetattr(esclave, TCSANOW, &modes) != 0) {
        echecSysteme("tcsetattr");
    }
    winsize taille{reglages.lignes, reglages.colonnes, 0, 0};
    if (ioctl(esclave, TIOCSWINSZ, &taille) != 0) {
        echecSysteme("TIOCSWINSZ");
    }
}

// The program on a terminal: the master side is both its screen and its
// keyboard.
void demarrerSurTerminal(Session &session, const Lancement &lancement) {
    Descripteur maitre = ouvrirMaitre();
    Descripteur esclave = ouvrirEsclave(maitre.fd());
    regler(esclave.fd(), session.reglages);
    // Standard error has a pipe of its own even on a terminal, which keeps it out of the screen's
    // text.
    Tuyau erreurs = tuyau(SensTuyau::VersLeHarnais);
    const Branchements b{.entree = esclave.fd(),
                         .sortie = esclave.fd(),
                         .erreurs = erreurs.enfant.fd(),
                         .terminal = esclave.fd()};
    Descripteur echec = forker(lancement, session.dossier.chemin(), b, session.suivi);
    session.suivi.sortie = std::move(maitre);
    session.suivi.erreurs = std::move(erreurs.harnais);
    esclave.fermer(); // from now on the terminal closes when the program's side does
    // The harness's copy of the write end must go, or erreurs would never reach end of file after
    // the program exits.
    erreurs.enfant.fermer();
    confirmerDemarrage(session.suivi, echec);
}

void demarrerSurTuyaux(Session &session, const Lancement &lancement) {
    // The setting holds for the whole test process and stays after the session. A write to a
    // program that is gone then returns EPIPE, which ecrireUnPeu reports as false.
    signal(SIGPIPE, SIG_IGN); // a program gone makes typing fail, not the test die
    Tuyau entree = tuyau(SensTuyau::VersLEnfant);
    Tuyau sortie = tuyau(SensTuyau::VersLeHarnais);
    Tuyau erreurs = tuyau(SensTuyau::VersLeHarnais);
    const Branchements b{
        .entree = entree.enfant.fd(), .sortie = sortie.enfant.fd(), .erreurs = erreurs.enfant.fd()};
    Descripteur echec = forker(lancement, session.dossier.chemin(), b, session.suivi);
    session.entree = std::move(entree.harnais);
    session.suivi.sortie = std::move(sortie.harnais);
    session.suivi.erreurs = std::move(erreurs.harnais);
    // While the harness held this read end, typing to a program that has exited would fill the
    // pipe instead of failing. The two write ends below are closed so that the outputs can reach
    // end of file.
    entree.enfant.fermer();
    sortie.enfant.fermer();
    erreurs.enfant.fermer();
    confirmerDemarrage(session.suivi, echec);
}

std::chrono::milliseconds limite(const Session &session,
                                 std::optional<std::chrono::milliseconds> delai) {
    return delai.value_or(session.delai);
}

// Never negative: a deadline already past gives a wait of zero. Less than a millisecond left is
// also rounded down to zero.
std::chrono::milliseconds reste(Horloge::time_point echeance) {
    return std::max(
        std::chrono::milliseconds(0),
        std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now()));
}

void pomperSession(Session &session, std::chrono::milliseconds attente, int ecriture = -1) {
    pomper(std::span<Suivi>(&session.suivi, 1), attente, ecriture);
}

// Where typed bytes go: the input pipe, or the terminal's master side.
int clavier(const Session &session) {
    // To be asked again before each use, since the descriptor becomes -1 once closed; on a
    // terminal that happens when the output ends.
    return session.transport == Transport::Terminal ? session.suivi.sortie.fd()
                                                    : session.entree.fd();
}

// Reads until trouve() holds; fails on timeout or once the output closed.
testing::AssertionResult lireJusqua(Session &session, const std::function<bool()> &trouve,
                                    const std::string &quoi, std::chrono::milliseconds delai) {
    const auto echeance = Horloge::now() + delai;
    for (;;) {
        // The condition is tested before closure and deadline, so output already read counts even
        // if the program has since ended. With a delai of 0, only that output is looked at.
        if (trouve()) {
            return testing::AssertionSuccess();
        }
        if (session.suivi.sortie.fd() < 0) {
            return testing::AssertionFailure()
                   << "output closed before " << quoi << "; output: " << echapper(ecran(session));
        }
        if (Horloge::now() >= echeance) {
            return testing::AssertionFailure() << "no " << quoi << " after " << delai.count()
                                               << " ms; output: " << echapper(ecran(session));
        }
        pomperSession(session, reste(echeance));
    }
}

// What is being typed, for a failure message: its start when it is long.
std::string apercu(const std::string &octets) {
    constexpr size_t debut = 80;
    if (octets.size() <= debut) {
        return echapper(octets);
    }
    // The cut is made before escaping, so 80 and the size given both count raw bytes.
    return echapper(octets.substr(0, debut)) + "... (" + std::to_string(octets.size()) + " bytes)";
}

bool ecrireUnPeu(int fd, const std::string &octets, size_t &fait) {
    // A write may take only part of the bytes; fait then advances by that part and the next call
    // resumes there. A full pipe or an interrupted call returns true with fait unchanged, meaning
    // try again; other errors return false.
    ssize_t n = write(fd, octets.data() + fait, octets.size() - fait);
    if (n > 0) {
        fait += static_cast<size_t>(n);
    }
    return n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

Session::Session(const Lancement &lancement, Transport moyen, const ReglagesTerminal &modes)
    : transport(moyen), reglages(modes), delai(lancement.delai) {
    if (!lancement.entree.empty()) {
        throw std::invalid_argument("a session takes its input from taper()");
    }
    // The directory must be ready before the fork, because the child works in it as soon as it
    // starts. If a later step throws, the members already built are destroyed, and Suivi kills and
    // reaps a child left running.
    amenagerDossier(lancement, dossier.chemin());
    if (transport == Transport::Terminal) {
        demarrerSurTerminal(*this, lancement);
    } else {
        demarrerSurTuyaux(*this, lancement);
    }
}

const std::string &ecran(const Session &session) {
    return session.suivi.issue.sortie;
}

testing::AssertionResult attendreFin(Session &session, const std::string &fin,
                                     std::optional<std::chrono::milliseconds> delai) {
    // The whole screen is tested, not just what follows the cursor, so an ending already seen
    // satisfies a second call at once.
    auto trouve = [&] { return ecran(session).ends_with(fin); };
    testing::AssertionResult resultat =
        lireJusqua(session, trouve, "output ending with " + echapper(fin), limite(session, delai));
    if (resultat) {
        session.curseur = ecran(session).size();
    }
    return resultat;
}

testing::AssertionResult attendreContenu(Session &session, const std::string &motif,
                                         std::optional<std::chrono::milliseconds> delai) {
    size_t position = std::string::npos;
    auto trouve = [&] {
        // The search starts at the cursor, so text matched earlier is not found twice. With the
        // cursor at 10, a motif of 4 bytes found at 12 moves it to 16; a failure leaves it in
        // place.
        position = ecran(session).find(motif, session.curseur);
        return position != std::string::npos;
    };
    testing::AssertionResult resultat =
        lireJusqua(session, trouve, echapper(motif), limite(session, delai));
    if (resultat) {
        session.curseur = position + motif.size();
    }
    return resultat;
}

testing::AssertionResult taper(Session &session, const std::string &octets,
                               std::optional<std::chrono::milliseconds> delai) {
    const auto echeance = Horloge::now() + limite(session, delai);
    size_t fait = 0;
    while (fait < octets.size()) {
        if (clavier(session) < 0 || !ecrireUnPeu(clavier(session), octets, fait)) {
            return testing::AssertionFailure() << "input closed while typing " << apercu(octets)
                                               << "; output: " << echapper(ecran(session));
        }
        // The deadline is checked after a write, so even a delai of 0 makes one attempt.
        if (fait < octets.size() && Horloge::now() >= echeance) {
            return testing::AssertionFailure() << "input not taken while typing " << apercu(octets)
                                               << "; output: " << echapper(ecran(session));
        }
        if (fait < octets.size()) {
            // Output is drained while typing waits: a program blocked on a full output pipe would
            // otherwise never get to read its input. The wait is capped at 5 ms, after which the
            // write is tried again.
            pomperSession(session, std::min(reste(echeance), std::chrono::milliseconds(5)),
                          clavier(session));
        }
    }
    return testing::AssertionSuccess();
}

Issue conclure(Session &session, std::optional<std::chrono::milliseconds> delai) {
    // On pipes this gives the program its end of input. On a terminal entree was never opened, so
    // a program that reads to the end must have been sent \x04 beforehand, or it runs until the
    // time limit kills it.
    session.entree.fermer();
    suivreJusquaLaFin(std::span<Suivi>(&session.suivi, 1), Horloge::now() + limite(session, delai));
    return session.suivi.issue;
}

std::string aLEcran(const Session &session, const std::string &ecrit) {
    if (session.transport != Transport::Terminal || !session.reglages.onlcr) {
        return ecrit;
    }
    std::string vu;
    for (char c : ecrit) {
        // With onlcr the terminal sends "a\nb" as "a\r\nb"; a pipe passes it unchanged.
        vu += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return vu;
}

std::string echo(const Session &session, const std::string &tape) {
    if (session.transport != Transport::Terminal || !session.reglages.echo) {
        return "";
    }
    std::string vu;
    for (char c : tape) {
        // A typed carriage return is expected back as a newline, the terminal's default input
        // translation, and then goes through the output rule: "12\r" shows as "12\r\n" with onlcr.
        // The end of file character \x04 leaves no echo.
        if (c == '\n' || c == '\r') {
            vu += aLEcran(session, "\n");
        } else if (c != '\x04') {
            vu += c;
        }
    }
    return vu;
}

void dialoguer(Session &session, const std::vector<Pas> &pas, std::string &vu) {
    for (const Pas &p : pas) {
        // vu holds the whole screen expected since the session began, and the caller keeps it from
        // one dialogue to the next.
        vu += aLEcran(session, p.attendu);
        ASSERT_TRUE(attendreFin(session, vu)) << "before typing " << echapper(p.tape);
        // The wait above proves only how the screen ends; this equality also catches stray bytes
        // before it. A failed ASSERT leaves this function alone, so the caller must check for a
        // fatal failure before going on.
        ASSERT_OCTETS(vu, ecran(session));
        ASSERT_TRUE(taper(session, p.tape));
        // The echo is added after typing, so the next step waits for it along with the program's
        // answer.
        vu += echo(session, p.tape);
    }
}
