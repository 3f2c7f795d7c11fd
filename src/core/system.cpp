#include "core/system.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

void *allouer(size_t taille) {
    return calloc(1, taille);
}

void *reallouer(void *bloc, size_t taille) {
    return realloc(bloc, taille);
}

FILE *creerExclusif(const char *nom) {
    return fopen(nom, "wx");
}

int ouvrir(const char *chemin, int drapeaux) {
    return open(chemin, drapeaux);
}

int synchroniser(int descripteur) {
    return fsync(descripteur);
}

void terminer(int statut) {
    exit(statut);
}
