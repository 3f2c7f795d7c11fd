// facture-pdf: makes of each invoice file that facture saved a one-page A4
// PDF, laid out by pango on cairo's PDF surface. The pieces below are the
// program's own steps, each in its own file: the command line, the
// surroundings, the fonts and the page; the reading of a saved file, the
// writing of the PDF, the messages and the workers are what every
// companion shares (companion/companion.hpp). Every step reports its own
// failure on standard error and says whether it succeeded; none ends the
// process, so that each file is judged on its own.
#pragma once

#include "companion/command_line.hpp"
#include "companion/companion.hpp"
#include "savedinvoice/saved_invoice.hpp"
#include "savedinvoice/shown_invoice.hpp"

#include <optional>
#include <string>

// ---- The command line (usage.cpp; read by companion/command_line.hpp) ----

// facture-pdf's texts of --help and --version, without --reference.
extern const Usage USAGE;

// ---- The surroundings (environment.cpp) ----------------------------------

// Removes the environment variables that would change the output.
void neutraliserEnvironnement();

// ---- The invoice's entry in the firm's ledger (entered_invoice.cpp) -------

// The mentions of the invoice read from the file at chemin when the
// ledger beside it (facturierDe, ledger.hpp) holds it under its file's
// name: its number, its due date and its client's VAT number as entered,
// the firm's VAT number and account as its particulars give them now.
// Nothing in *mentions where there is no ledger folder, or where the
// ledger does not hold the invoice. An invoice whose bytes are no longer
// those entered, a ledger or particulars that cannot be read: the message
// is given and false returned, and no PDF is to be made.
bool mentionsDuFacturier(const std::string &chemin, const FactureLue *facture,
                         std::optional<MentionsLegales> *mentions);

// ---- The page (page.cpp; its fonts in fonts.hpp) ---------------------------

struct Polices;

// The name of the file at chemin, without its folder: the reference on the
// page, and the invoice's name in the ledger.
std::string nomDeFichier(const std::string &chemin);

// The PDF of the invoice read from the file at chemin, whose name without
// its folder is the reference on the page, with the mentions of its entry
// in the ledger when it is entered (else nullptr). Empty, with the reason
// given, when cairo could not make it, or when it needs the fonts for the
// characters DejaVu lacks and they cannot be loaded.
std::optional<std::string> dessinerFacture(Polices *polices, const FactureLue *facture,
                                           const std::string &chemin,
                                           const MentionsLegales *mentions);
