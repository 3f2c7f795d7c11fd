/*
 * Wraps the system functions the program calls so that a chosen call can be made to fail, and
 * passes the other calls on to the real function. The global injectionEssai holds both the
 * requested failures and the counts of calls seen so far. Except for terminer(), each wrapper
 * first makes sure the environment has been read, then counts its call and decides.
 */
#include "support/system_test.hpp"

#include "core/system.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Injection injectionEssai = {};

// Reads the failures of FACTURE_ESSAI_ECHEC, one "function:n:errno" each.
static void lireEchecs(const char *liste) {
    int lus = 0;
    EchecAppel *echec = &injectionEssai.echecs[0];
    // "ouvrir:2:13" makes the second call of ouvrir fail with errno 13. %n stores the length read
    // but does not count as a conversion, so a full entry gives 3. An incomplete entry ends the
    // list uncounted.
    while (injectionEssai.nombreEchecs < ECHECS_POSSIBLES &&
           sscanf(liste, "%15[^:]:%d:%d%n", echec->appel, &echec->rang, &echec->erreur, &lus) ==
               3) {
        ++injectionEssai.nombreEchecs;
        ++echec;
        liste += lus;
        if (*liste != ',') {
            return;
        }
        ++liste;
    }
}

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
        // Keeps a pointer into the environment, not a copy, so the variable must stay unchanged
        // afterwards.
        injectionEssai.nomPrisEnCourse = v;
    }
    if (const char *v = getenv("FACTURE_ESSAI_ECHEC")) {
        lireEchecs(v);
    }
}

// Counts a call of the function; true, with errno set, when it must fail.
static bool appelEchoue(const char *appel) {
    lireEnvironnement();
    bool echoue = false;
    for (int i = 0; i < injectionEssai.nombreEchecs; ++i) {
        EchecAppel *echec = &injectionEssai.echecs[i];
        // The count grows only for entries naming this function, and equality makes each fail
        // once: rank 2 fails the second call, not the third. There is no early exit, so that
        // several entries for one function all keep counting.
        if (strcmp(echec->appel, appel) == 0 && ++echec->appelsVus == echec->rang) {
            errno = echec->erreur;
            echoue = true;
        }
    }
    return echoue;
}

static bool allocationEchoue() {
    lireEnvironnement();
    injectionEssai.allocationsFaites++;
    // allouer() and reallouer() share this count. It is at least 1 here, so a rank of 0 fails
    // nothing.
    return injectionEssai.allocationsFaites == injectionEssai.allocationEnEchec;
}

void *allouer(size_t taille) {
    return allocationEchoue() ? nullptr : calloc(1, taille);
}

void *reallouer(void *bloc, size_t taille) {
    // On an injected failure the old block is untouched and still belongs to the caller, as with
    // realloc.
    return allocationEchoue() ? nullptr : realloc(bloc, taille);
}

FILE *creerExclusif(const char *nom) {
    lireEnvironnement();
    const char *pris = injectionEssai.nomPrisEnCourse;
    if (pris != nullptr && strcmp(pris, nom) == 0) {
        // The rival file is made just before the real attempt, whose "wx" then fails because the
        // name exists.
        if (FILE *autre = fopen(nom, "wx")) {
            fputs("facture d'un autre passage\n", autre);
            fclose(autre);
        }
    }
    return appelEchoue("creerExclusif") ? nullptr : fopen(nom, "wx");
}

int examiner(const char *chemin, struct stat *etat) {
    return appelEchoue("examiner") ? -1 : lstat(chemin, etat);
}

int ouvrir(const char *chemin, int drapeaux) {
    return appelEchoue("ouvrir") ? -1 : open(chemin, drapeaux);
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
