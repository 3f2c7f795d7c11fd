// The entry of the program built on the test seam (facture_essai): before
// the program's own main runs, its injection is read from its environment,
// once. No other binary links this file, so an in-process test or a fuzz
// replay sets its injection itself, and a variable left exported in a shell
// reaches none of them:
//   FACTURE_ESSAI_ECHEC_ALLOCATION=N, the N-th allocation fails;
//   FACTURE_ESSAI_COURSE=name, "another run" creates name just before the
//   program does;
//   FACTURE_ESSAI_ECHEC=function:n:errno[,function:n:errno...], the n-th
//   call of that seam function fails with errno, e.g. "synchroniser:2:5"
//   for the second sync failing with EIO.
#include "support/seam.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Run by the C library's start, before main: the program's entry point is
// the shipped one, unchanged.
[[gnu::constructor]] static void lireEnvironnement() {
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
