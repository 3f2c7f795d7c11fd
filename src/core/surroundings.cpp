#include "core/surroundings.hpp"

#include "core/system.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// Open descriptors stay as they are; open gives the lowest free number, so
// taking the three in order fills exactly the closed ones.
static bool ouvrirSiFerme(int descripteur, int drapeaux) {
    if (drapeauxDescripteur(descripteur) != -1 || errno != EBADF) {
        return true;
    }
    return ouvrir("/dev/null", drapeaux) == descripteur;
}

bool preparerProcessus() {
    if (!ouvrirSiFerme(STDIN_FILENO, O_RDONLY) || !ouvrirSiFerme(STDOUT_FILENO, O_WRONLY) ||
        !ouvrirSiFerme(STDERR_FILENO, O_WRONLY)) {
        return false;
    }
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    return true;
}
