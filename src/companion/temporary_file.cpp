#include "companion/temporary_file.hpp"

#include "companion/companion.hpp"
#include "companion/signals.hpp"
#include "companion/system.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ESSAIS = 100;

std::string nomTemporaire(const std::string &dossier, int essai) {
    return dossier + "/." + NOM_PROGRAMME + "-" + std::to_string(getpid()) + "-" +
           std::to_string(essai) + ".tmp";
}

} // namespace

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
            retenirNom(*nom);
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
    oublierNom();
}
