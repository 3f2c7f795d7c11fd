// facture-pdf's system calls in its test build (facture-pdf_essai): each
// is the C library's, except the one the environment picks, which fails.
//   FACTURE_PDF_ESSAI_ECHEC=appel:rang:errno  the rang-th (1-based) call of
//       that seam function fails with errno, e.g. "synchroniser:1:5";
//   FACTURE_PDF_ESSAI_SIGNAL=N  the first write writes half its bytes, then
//       the process gets signal N, as a run killed in mid-write.
#include "pdf/system.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether this call of the named function is the one to fail; sets errno.
bool enEchec(const char *appel) {
    static int appelsVus = 0;
    const char *choisi = getenv("FACTURE_PDF_ESSAI_ECHEC");
    char nom[32];
    int rang = 0;
    int erreur = 0;
    if (choisi == nullptr || sscanf(choisi, "%31[^:]:%d:%d", nom, &rang, &erreur) != 3 ||
        strcmp(nom, appel) != 0) {
        return false;
    }
    if (++appelsVus != rang) {
        return false;
    }
    errno = erreur;
    return true;
}

void tuerEnEcrivant(int descripteur, const void *octets, size_t taille) {
    const char *signal = getenv("FACTURE_PDF_ESSAI_SIGNAL");
    if (signal != nullptr) {
        (void)!write(descripteur, octets, taille / 2);
        raise(atoi(signal));
    }
}

} // namespace

namespace systeme {

int ouvrir(const char *chemin, int drapeaux, mode_t mode) {
    return enEchec("ouvrir") ? -1 : open(chemin, drapeaux, mode);
}

ssize_t lire(int descripteur, void *tampon, size_t taille) {
    return enEchec("lire") ? -1 : read(descripteur, tampon, taille);
}

ssize_t ecrire(int descripteur, const void *octets, size_t taille) {
    if (enEchec("ecrire")) {
        return -1;
    }
    tuerEnEcrivant(descripteur, octets, taille);
    return write(descripteur, octets, taille);
}

int examiner(int descripteur, struct stat *etat) {
    return enEchec("examiner") ? -1 : fstat(descripteur, etat);
}

int synchroniser(int descripteur) {
    return enEchec("synchroniser") ? -1 : fsync(descripteur);
}

// The descriptor is closed whatever the outcome, as close(2) does.
int fermer(int descripteur) {
    const int ferme = close(descripteur);
    return enEchec("fermer") ? -1 : ferme;
}

int renommer(const char *ancien, const char *nouveau) {
    return enEchec("renommer") ? -1 : rename(ancien, nouveau);
}

int supprimer(const char *chemin) {
    return enEchec("supprimer") ? -1 : unlink(chemin);
}

} // namespace systeme
