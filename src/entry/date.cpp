// Date entry and the Gregorian check. A date is typed as day/month/year on
// one line and asked again until it names a real day; no range is imposed
// on the year, zero and negative years included.
#include "core/failure.hpp"
#include "entry/discipline.hpp"
#include "entry/entry.hpp"

bool encoderDate(Console *console, Date *date) {
    fputs("Entrez la date sous cette forme : jj/mm/aaaa\n", console->sortie);
    return lireDate(console, date);
}

static bool bissextile(int32_t annee) {
    return (annee % 100 != 0 && annee % 4 == 0) || annee % 400 == 0;
}

static int32_t joursDuMois(const Date *date) {
    if (date->mois == 2) {
        return bissextile(date->annee) ? 29 : 28;
    }
    if (date->mois >= 1 && date->mois <= 7) {
        return date->mois % 2 == 1 ? 31 : 30;
    }
    if (date->mois >= 8 && date->mois <= 12) {
        return date->mois % 2 == 0 ? 31 : 30;
    }
    return 0;
}

int dateValide(const Date *date) {
    return date->jour >= 1 && date->jour <= joursDuMois(date) ? 1 : 0;
}

void saisirDate(Console *console, Date *date) {
    while (!encoderDate(console, date) || !dateValide(date)) {
        // No further line can come to make it valid.
        if (entreeTerminee(console)) {
            echouer(console->sortie, "\nErreur lors de l'encodage de la date");
        }
    }
}
