#include "support/seam.hpp"

#include "core/system.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Injection injectionEssai = {};

static void lireEnvironnement() {
    static bool lu = false;
    if (lu) {
        return;
    }
    lu = true;
    if (const char *v = getenv("FACTURE_ESSAI_ECHEC_ALLOCATION")) {
        injectionEssai.allocationEnEchec = atoi(v);
    }
    if (const char *v = getenv("FACTURE_ESSAI_COURSE")) {
        injectionEssai.nomPrisEnCourse = v;
    }
    injectionEssai.nulEnEchec = getenv("FACTURE_ESSAI_ECHEC_NUL") != nullptr;
    if (const char *v = getenv("FACTURE_ESSAI_ECHEC_SYNC")) {
        sscanf(v, "%d:%d", &injectionEssai.syncEnEchec, &injectionEssai.erreurSync);
    }
}

static bool allocationEchoue() {
    lireEnvironnement();
    injectionEssai.allocationsFaites++;
    return injectionEssai.allocationsFaites == injectionEssai.allocationEnEchec;
}

void *allouer(size_t taille) {
    return allocationEchoue() ? nullptr : calloc(1, taille);
}

void *reallouer(void *bloc, size_t taille) {
    return allocationEchoue() ? nullptr : realloc(bloc, taille);
}

FILE *creerExclusif(const char *nom) {
    lireEnvironnement();
    const char *pris = injectionEssai.nomPrisEnCourse;
    if (pris != nullptr && strcmp(pris, nom) == 0) {
        if (FILE *autre = fopen(nom, "wx")) {
            fputs("facture d'un autre passage\n", autre);
            fclose(autre);
        }
    }
    return fopen(nom, "wx");
}

int ouvrir(const char *chemin, int drapeaux) {
    lireEnvironnement();
    if (injectionEssai.nulEnEchec && strcmp(chemin, "/dev/null") == 0) {
        errno = ENOENT;
        return -1;
    }
    return open(chemin, drapeaux);
}

int synchroniser(int descripteur) {
    lireEnvironnement();
    if (++injectionEssai.syncsFaites == injectionEssai.syncEnEchec) {
        errno = injectionEssai.erreurSync;
        return -1;
    }
    return fsync(descripteur);
}

void terminer(int statut) {
    if (injectionEssai.terminerParException) {
        throw FinDuProgramme{statut};
    }
    exit(statut);
}
