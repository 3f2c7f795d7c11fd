/*
 * Runs a program with a socket as its standard input, its output and errors on pipes. The run goes
 * in order: prepare the directory, open the channels, fork, let go of the program's ends, then
 * alternate sending a part with reading the output. One Suivi carries the state through all of
 * this: its recolte flag stops the sending and the pauses early, and its issue becomes the result
 * at the end.
 */
#include "support/socket_input.hpp"

#include <cerrno>
#include <span>
#include <sys/socket.h>
#include <sys/time.h>

using Horloge = std::chrono::steady_clock;

namespace {

// A stream socket pair: the end the harness sends on, and the program's
// end, whose reads give up after `delai`.
struct PaireDeSockets {
    Descripteur harnais;
    Descripteur enfant;
};

PaireDeSockets paireDeSockets(std::chrono::milliseconds delai) {
    int bouts[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, bouts) != 0) {
        echecSysteme("socketpair");
    }
    PaireDeSockets paire{Descripteur(bouts[0]), Descripteur(bouts[1])};
    // A timeval takes whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us. A delay
    // of zero would mean no timeout at all.
    const timeval attente{static_cast<time_t>(delai.count() / 1000),
                          static_cast<suseconds_t>(delai.count() % 1000 * 1000)};
    if (setsockopt(paire.enfant.fd(), SOL_SOCKET, SO_RCVTIMEO, &attente, sizeof attente) != 0) {
        echecSysteme("setsockopt SO_RCVTIMEO");
    }
    return paire;
}

// Sends the whole part; false once the program's end is gone.
bool envoyer(int fd, const std::string &partie) {
    size_t fait = 0;
    while (fait < partie.size()) {
        // MSG_NOSIGNAL turns a send to a closed end into an error; without it SIGPIPE would by
        // default kill the harness. A send may take only some of the bytes, hence the loop.
        const ssize_t n = send(fd, partie.data() + fait, partie.size() - fait, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        fait += static_cast<size_t>(n);
    }
    return true;
}

// Reads the program's output for `pause`, or until it has ended.
void attendrePendant(Suivi &suivi, std::chrono::milliseconds pause) {
    constexpr std::chrono::milliseconds tic{5};
    const auto fin = Horloge::now() + pause;
    while (!suivi.recolte && Horloge::now() < fin) {
        pomper(std::span<Suivi>(&suivi, 1), tic);
    }
}

} // namespace

ExecutionSurSocket executerSurSocket(const Lancement &lancement, const EnvoiEnParties &envoi) {
    ExecutionSurSocket execution;
    amenagerDossier(lancement, execution.dossier.chemin());
    // Taken before the fork, so the pauses between parts count against the limit too.
    const auto echeance = Horloge::now() + lancement.delai;
    PaireDeSockets entree = paireDeSockets(envoi.delaiReception);
    Tuyau sortie = tuyau(SensTuyau::VersLeHarnais);
    Tuyau erreurs = tuyau(SensTuyau::VersLeHarnais);
    const Branchements b{
        .entree = entree.enfant.fd(), .sortie = sortie.enfant.fd(), .erreurs = erreurs.enfant.fd()};
    Suivi suivi;
    Descripteur echec = forker(lancement, execution.dossier.chemin(), b, suivi);
    suivi.sortie = std::move(sortie.harnais);
    suivi.erreurs = std::move(erreurs.harnais);
    // While the harness held these copies, the output pipes would not reach their end and sending
    // to a finished program would not fail.
    entree.enfant.fermer();
    sortie.enfant.fermer();
    erreurs.enfant.fermer();
    confirmerDemarrage(suivi, echec);
    for (size_t i = 0; i < envoi.parties.size() && !suivi.recolte; ++i) {
        if (!envoyer(entree.harnais.fd(), envoi.parties[i])) {
            break;
        }
        execution.partiesEnvoyees++;
        if (i + 1 < envoi.parties.size()) {
            attendrePendant(suivi, envoi.pause);
        }
    }
    entree.harnais.fermer();
    suivreJusquaLaFin(std::span<Suivi>(&suivi, 1), echeance);
    // Assigns the Issue base alone, so the directory and partiesEnvoyees set above are kept.
    static_cast<Issue &>(execution) = std::move(suivi.issue);
    return execution;
}
