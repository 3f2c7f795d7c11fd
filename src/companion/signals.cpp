#include "companion/signals.hpp"

#include "companion/workers.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SIGNAUX_NETTOYES[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The name the handler removes, and whether it is set. The handler reads
// both; the name is written before the flag is raised. It is a name that
// open(2) took, so it is shorter than PATH_MAX and fits.
char nomRetenu[4096];
volatile sig_atomic_t nomPresent = 0;

// The workers the handler stops: their process numbers, 0 where none.
volatile sig_atomic_t travailleursConnus[TRAVAILLEURS_MAX];

sigset_t signauxNettoyes() {
    sigset_t signaux;
    sigemptyset(&signaux);
    for (const int signal : SIGNAUX_NETTOYES) {
        sigaddset(&signaux, signal);
    }
    return signaux;
}

// Sends the signal to every worker still known, then waits for each to
// end; each is let go once waited for. The handler's calls are made
// directly, not through the seam (system.hpp), since each is
// async-signal-safe and a failure leaves nothing more to do: a worker
// already gone can be neither stopped nor waited for.
void arreterTravailleurs(int signal) {
    for (const sig_atomic_t pid : travailleursConnus) {
        if (pid != 0) {
            kill(pid, signal);
        }
    }
    for (volatile sig_atomic_t &pid : travailleursConnus) {
        if (pid != 0) {
            waitpid(pid, nullptr, 0);
            pid = 0;
        }
    }
}

} // namespace

void nettoyer(int signal) {
    arreterTravailleurs(signal);
    if (nomPresent != 0) {
        unlink(nomRetenu);
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// sigprocmask and sigaction fail only on arguments they are never given.
sigset_t retenirSignaux() {
    const sigset_t signaux = signauxNettoyes();
    sigset_t masque;
    sigprocmask(SIG_BLOCK, &signaux, &masque);
    return masque;
}

void rendreSignaux(const sigset_t &masque) {
    sigprocmask(SIG_SETMASK, &masque, nullptr);
}

void installerNettoyage() {
    struct sigaction action {};
    action.sa_handler = nettoyer;
    action.sa_mask = signauxNettoyes();
    for (const int signal : SIGNAUX_NETTOYES) {
        sigaction(signal, &action, nullptr);
    }
}

void retenirNom(const std::string &nom) {
    nomPresent = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const size_t taille = std::min(nom.size(), sizeof nomRetenu - 1);
    memcpy(nomRetenu, nom.data(), taille);
    nomRetenu[taille] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    nomPresent = 1;
}

void oublierNom() {
    nomPresent = 0;
}

void retenirTravailleur(size_t rang, pid_t pid) {
    travailleursConnus[rang] = pid;
}

void oublierTravailleurs() {
    std::fill(std::begin(travailleursConnus), std::end(travailleursConnus), 0);
}
