#include "companion/temporary_file.hpp"

#include "companion/companion.hpp"
#include "companion/system.hpp"
#include "companion/workers.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The name a handler removes, and whether it is set. A handler reads
// both; the name is written before the flag is raised. It is a name that
// open(2) took, so it is shorter than PATH_MAX and fits.
char nomRetenu[4096];
volatile sig_atomic_t nomPresent = 0;

constexpr int SIGNAUX_NETTOYES[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void retenir(const std::string &nom) {
    nomPresent = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const size_t taille = std::min(nom.size(), sizeof nomRetenu - 1);
    memcpy(nomRetenu, nom.data(), taille);
    nomRetenu[taille] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    nomPresent = 1;
}

constexpr int ESSAIS = 100;

std::string nomTemporaire(const std::string &dossier, int essai) {
    return dossier + "/." + NOM_PROGRAMME + "-" + std::to_string(getpid()) + "-" +
           std::to_string(essai) + ".tmp";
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

sigset_t retenirSignaux() {
    sigset_t signaux;
    sigemptyset(&signaux);
    for (const int signal : SIGNAUX_NETTOYES) {
        sigaddset(&signaux, signal);
    }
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
    sigemptyset(&action.sa_mask);
    for (const int signal : SIGNAUX_NETTOYES) {
        sigaction(signal, &action, nullptr);
    }
}

// A name left by an earlier run of the same process number is passed over.
// The name is held only once the file is this run's, so that a handler
// never removes another's, and the signals wait from the file's creation
// until its name is held, so that none can end the process in between.
int creerTemporaire(const std::string &dossier, std::string *nom) {
    for (int essai = 0; essai < ESSAIS; ++essai) {
        *nom = nomTemporaire(dossier, essai);
        const sigset_t masque = retenirSignaux();
        const int descripteur = systeme::ouvrir(
            nom->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descripteur >= 0) {
            retenir(*nom);
        }
        rendreSignaux(masque);
        if (descripteur >= 0 || errno != EEXIST) {
            return descripteur;
        }
    }
    return -1;
}

void supprimerTemporaire(const std::string &nom) {
    systeme::supprimer(nom.c_str());
    oublierTemporaire();
}

void oublierTemporaire() {
    nomPresent = 0;
}
