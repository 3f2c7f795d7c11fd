// How facture-pdf names itself in its messages, what it makes, and what it
// says of a file it cannot make for want of pango's threads.
#include "companion/companion.hpp"
#include "companion/workers.hpp"

const char NOM_PROGRAMME[] = "facture-pdf";
const char NOM_SORTIE[] = "PDF";
const char *const TEXTE_SANS_FILS =
    "PDF non fait : le système refuse les fils d'exécution nécessaires à pango "
    "(limite de processus ou de fils atteinte)";
