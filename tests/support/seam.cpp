/*
 * Forwards the program's system calls to the C library and POSIX after consulting one global,
 * injectionEssai, which says what must fail and counts the calls made. appelEchoue counts by
 * function name, allocationEchoue counts allocations and reallocations together. The counts run on
 * until the global is reassigned, so a test resets it before counting afresh.
 */
#include "support/seam.hpp"

#include "core/system.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Injection injectionEssai = {};

// Counts a call of the function; true, with errno set, when it must fail.
static bool appelEchoue(const char *appel) {
    bool echoue = false;
    for (int i = 0; i < injectionEssai.nombreEchecs; ++i) {
        EchecAppel *echec = &injectionEssai.echecs[i];
        // The count moves only when the name matches, and equality fails one call alone: with rang
        // 2 the third call goes through. The loop does not stop at a hit, so other entries for the
        // same function keep their count.
        if (strcmp(echec->appel, appel) == 0 && ++echec->appelsVus == echec->rang) {
            errno = echec->erreur;
            echoue = true;
        }
    }
    return echoue;
}

static bool allocationEchoue() {
    injectionEssai.allocationsFaites++;
    // Counting first makes the number at least 1, so a setting of 0 matches no allocation.
    return injectionEssai.allocationsFaites == injectionEssai.allocationEnEchec;
}

void *allouer(size_t taille) {
    return allocationEchoue() ? nullptr : calloc(1, taille);
}

void *reallouer(void *bloc, size_t taille) {
    // As with a real failed realloc, bloc stays valid and still belongs to the caller.
    return allocationEchoue() ? nullptr : realloc(bloc, taille);
}

FILE *creerExclusif(const char *nom) {
    const char *pris = injectionEssai.nomPrisEnCourse;
    if (pris != nullptr && strcmp(pris, nom) == 0) {
        if (FILE *autre = fopen(nom, "wx")) {
            fputs("facture d'un autre passage\n", autre);
            fclose(autre);
        }
    }
    return appelEchoue("creerExclusif") ? nullptr : fopen(nom, "wx");
}

// A close that fails has still released what it closed.
static int resultatDeFermeture(const char *appel, int resultat) {
    // The real close ran when the argument was evaluated, so the injected errno is set last and
    // survives.
    return appelEchoue(appel) ? -1 : resultat;
}

int viderFlux(FILE *flux) {
    return appelEchoue("viderFlux") ? EOF : fflush(flux);
}

int fermerFlux(FILE *flux) {
    return resultatDeFermeture("fermerFlux", fclose(flux));
}

int examiner(const char *chemin, struct stat *etat) {
    return appelEchoue("examiner") ? -1 : lstat(chemin, etat);
}

int examinerOuvert(int descripteur, struct stat *etat) {
    return appelEchoue("examinerOuvert") ? -1 : fstat(descripteur, etat);
}

int drapeauxDescripteur(int descripteur) {
    return appelEchoue("drapeauxDescripteur") ? -1 : fcntl(descripteur, F_GETFD);
}

int ouvrir(const char *chemin, int drapeaux) {
    return appelEchoue("ouvrir") ? -1 : open(chemin, drapeaux);
}

int fermer(int descripteur) {
    return resultatDeFermeture("fermer", close(descripteur));
}

int synchroniser(int descripteur) {
    return appelEchoue("synchroniser") ? -1 : fsync(descripteur);
}

void terminer(int statut) {
    if (injectionEssai.terminerParException) {
        throw FinDuProgramme{statut};
    }
    exit(statut);
}
