#include "core/system.hpp"

#include <cstdlib>

void *allouer(size_t taille) {
    return calloc(1, taille);
}

void *reallouer(void *bloc, size_t taille) {
    return realloc(bloc, taille);
}

FILE *creerExclusif(const char *nom) {
    return fopen(nom, "wx");
}

void terminer(int statut) {
    exit(statut);
}
