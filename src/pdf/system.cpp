/*
 * Each function hands its arguments unchanged to one C library call and returns that call's
 * result, with errno as the call left it; nothing is retried, so a short read or write, or an
 * EINTR, reaches the caller.
 */
#include "pdf/system.hpp"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace systeme {

int ouvrir(const char *chemin, int drapeaux, mode_t mode) {
    return open(chemin, drapeaux, mode);
}

ssize_t lire(int descripteur, void *tampon, size_t taille) {
    return read(descripteur, tampon, taille);
}

ssize_t ecrire(int descripteur, const void *octets, size_t taille) {
    return write(descripteur, octets, taille);
}

int examiner(int descripteur, struct stat *etat) {
    return fstat(descripteur, etat);
}

int synchroniser(int descripteur) {
    return fsync(descripteur);
}

int fermer(int descripteur) {
    return close(descripteur);
}

int renommer(const char *ancien, const char *nouveau) {
    return rename(ancien, nouveau);
}

int supprimer(const char *chemin) {
    return unlink(chemin);
}

} // namespace systeme
