// facture-pdf's texts of --help and --version.
#include "pdf/pdf.hpp"

namespace {

// The limits of -j and the exit statuses are plain text here, so a change to the worker limit or
// status constants must be repeated by hand.
constexpr char AIDE[] =
    "Usage : facture-pdf [OPTION]... FICHIER...\n"
    "Fait de chaque facture enregistrée par facture un document PDF d'une page A4,\n"
    "FICHIER.pdf, à côté de FICHIER.\n"
    "\n"
    "  -o, --output=SORTIE  écrit le PDF dans SORTIE (un seul FICHIER) ;\n"
    "                       avec -, l'écrit sur la sortie standard\n"
    "  -j, --jobs=N         fait les PDF dans au plus N processus à la fois (de 1 à 64) ;\n"
    "                       par défaut, un par processeur\n"
    "      --help           affiche cette aide et termine\n"
    "      --version        affiche la version et termine\n"
    "\n"
    "État de sortie :\n"
    " 0  chaque PDF a été fait,\n"
    " 1  un PDF au moins n'a pas pu l'être,\n"
    " 2  mauvais usage.\n";

// FACTURE_VERSION has to be a string literal macro, since it is joined to its neighbours at
// compile time.
constexpr char VERSION[] = "facture-pdf (facture) " FACTURE_VERSION "\n";

} // namespace

// A namespace-scope const stays local to its file unless an earlier declaration makes it extern;
// other files can link to it only with one.
const Usage USAGE{AIDE, VERSION, false};
