#include "support/seam.hpp"

#include "core/system.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Injection injectionEssai = {};

// The functions of the seam that FACTURE_ESSAI_ECHEC can name.
static bool appelConnu(const char *appel) {
    static const char *const connus[] = {
        "creerExclusif",       "viderFlux", "fermerFlux", "examiner",     "examinerOuvert",
        "drapeauxDescripteur", "ouvrir",    "fermer",     "synchroniser",
    };
    for (const char *connu : connus) {
        if (strcmp(connu, appel) == 0) {
            return true;
        }
    }
    return false;
}

// Reads the failures of FACTURE_ESSAI_ECHEC, one "function:n:errno" each;
// a list it cannot read aborts the run, so that no test passes on a
// failure that never happened.
static void lireEchecs(const char *liste) {
    for (EchecAppel *echec = injectionEssai.echecs;; ++echec) {
        int lus = 0;
        if (injectionEssai.nombreEchecs == ECHECS_POSSIBLES ||
            sscanf(liste, "%31[^:]:%d:%d%n", echec->appel, &echec->rang, &echec->erreur, &lus) !=
                3 ||
            !appelConnu(echec->appel)) {
            abort();
        }
        ++injectionEssai.nombreEchecs;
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
    return appelEchoue("creerExclusif") ? nullptr : fopen(nom, "wx");
}

// A close that fails has still released what it closed.
static int resultatDeFermeture(const char *appel, int resultat) {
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
