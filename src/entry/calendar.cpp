// The Gregorian check of a date, apart from its entry, so that what reads
// a saved invoice back judges its date by the very calendar that let it
// be typed, and links nothing else of the entry. No range is imposed on
// the year, zero and negative years included.
#include "entry/entry.hpp"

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
