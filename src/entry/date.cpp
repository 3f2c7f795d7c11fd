// Date entry. A date is typed as day/month/year on one line and asked
// again until it names a real day (calendar.cpp).
#include "core/failure.hpp"
#include "entry/discipline.hpp"
#include "entry/entry.hpp"

bool encoderDate(Console *console, Date *date) {
    fputs("Entrez la date sous cette forme : jj/mm/aaaa\n", console->sortie);
    return lireDate(console, date);
}

void saisirDate(Console *console, Date *date) {
    while (!encoderDate(console, date) || !dateValide(date)) {
        // No further line can come to make it valid.
        if (entreeTerminee(console)) {
            echouer(console->sortie, "\nErreur lors de l'encodage de la date");
        }
    }
}
