#include "companion/companion.hpp"
#include "companion/system.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// A standard descriptor that the caller closed would be taken by the first
// file the program opens (the invoice, a temporary file, the output, a
// folder), which a message or -o - would then write into: each closed one
// is opened on /dev/null first, as facture does. Open gives the lowest
// free number, so that taking the three in order fills exactly the closed
// ones.
bool ouvrirDescripteursFermes() {
    constexpr int DRAPEAUX[] = {O_RDONLY, O_WRONLY, O_WRONLY};
    for (int descripteur = STDIN_FILENO; descripteur <= STDERR_FILENO; ++descripteur) {
        if (fcntl(descripteur, F_GETFD) < 0 &&
            systeme::ouvrir("/dev/null", DRAPEAUX[descripteur], 0) != descripteur) {
            signalerFichier("/dev/null", "ouverture impossible à la place d'un descripteur "
                                         "standard fermé (" +
                                             texteErreur(errno) + ")");
            return false;
        }
    }
    return true;
}
