/*
 * Forwards straight to the C library, leaving results and errno for callers to check.
 */
#include "core/system.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

void *allouer(size_t taille) {
    return calloc(1, taille);
}

// On failure the old block stays allocated; unlike allouer, bytes added are not zeroed.
void *reallouer(void *bloc, size_t taille) {
    return realloc(bloc, taille);
}

FILE *creerExclusif(const char *nom) {
    return fopen(nom, "wx");
}

int examiner(const char *chemin, struct stat *etat) {
    return lstat(chemin, etat);
}

int ouvrir(const char *chemin, int drapeaux) {
    return open(chemin, drapeaux);
}

int synchroniser(int descripteur) {
    return fsync(descripteur);
}

// exit flushes stdio streams still open, so a final message gets out.
void terminer(int statut) {
    exit(statut);
}
