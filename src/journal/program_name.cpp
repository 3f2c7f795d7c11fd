// How facture-journal names itself in its messages.
#include "companion/companion.hpp"
#include "companion/workers.hpp"

const char NOM_PROGRAMME[] = "facture-journal";
const char NOM_SORTIE[] = "inscription";
const char *const TEXTE_SANS_FILS =
    "inscription non faite : le système refuse les fils d'exécution";
