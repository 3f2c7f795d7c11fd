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

int viderFlux(FILE *flux) {
    return fflush(flux);
}

int fermerFlux(FILE *flux) {
    return fclose(flux);
}

int examiner(const char *chemin, struct stat *etat) {
    return lstat(chemin, etat);
}

int examinerOuvert(int descripteur, struct stat *etat) {
    return fstat(descripteur, etat);
}

int drapeauxDescripteur(int descripteur) {
    return fcntl(descripteur, F_GETFD);
}

int ouvrir(const char *chemin, int drapeaux) {
    return open(chemin, drapeaux);
}

int fermer(int descripteur) {
    return close(descripteur);
}

int synchroniser(int descripteur) {
    return fsync(descripteur);
}

void terminer(int statut) {
    exit(statut);
}
