// How facture-peppol names itself in its messages, and what it makes.
#include "companion/companion.hpp"
#include "companion/workers.hpp"

const char NOM_PROGRAMME[] = "facture-peppol";
const char NOM_SORTIE[] = "document UBL";
const char *const TEXTE_SANS_FILS =
    "document UBL non fait : le système refuse les processus nécessaires";
