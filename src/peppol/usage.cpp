// facture-peppol's texts of --help and --version.
#include "peppol/peppol.hpp"

namespace {

// The figures quoted here, 1 to 64 processes and exit statuses 0 to 2, are plain text tied to no
// constant, so a change to either behaviour must be repeated here by hand.
constexpr char AIDE[] =
    "Usage : facture-peppol [OPTION]... FICHIER...\n"
    "Fait de chaque facture inscrite au facturier d'un client entreprise la facture\n"
    "électronique Peppol BIS Billing 3.0 (UBL 2.1), FICHIER.xml, à côté de FICHIER.\n"
    "\n"
    "  -o, --output=SORTIE     écrit le document dans SORTIE (un seul FICHIER) ;\n"
    "                          avec -, l'écrit sur la sortie standard\n"
    "  -j, --jobs=N            fait les documents dans au plus N processus à la fois\n"
    "                          (de 1 à 64) ; par défaut, un par processeur\n"
    "      --reference=R       la référence que le client a donnée (un seul FICHIER) ;\n"
    "                          par défaut, le numéro de la facture au facturier\n"
    "      --help              affiche cette aide et termine\n"
    "      --version           affiche la version et termine\n"
    "\n"
    "État de sortie :\n"
    " 0  chaque document a été fait,\n"
    " 1  un document au moins n'a pas pu l'être,\n"
    " 2  mauvais usage.\n";

// Adjacent literals are joined at compile time, so FACTURE_VERSION has to be a macro that expands
// to a string literal.
constexpr char VERSION[] = "facture-peppol (facture) " FACTURE_VERSION "\n";

} // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// peppol.hpp, included above, is what lets other files link to this one.
const Usage USAGE{AIDE, VERSION, true};
