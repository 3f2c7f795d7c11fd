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

#include <optional>
#include <string>

// ---- The command line (usage.cpp; read by companion/command_line.hpp) ----

// facture-pdf's texts of --help and --version, without --reference.
extern const Usage USAGE;

// ---- The surroundings (environment.cpp) ----------------------------------

// Removes the environment variables that would change the output.
void neutraliserEnvironnement();

// ---- The page (page.cpp; its fonts in fonts.hpp) ---------------------------

struct Polices;

// The PDF of the invoice read from the file at chemin, whose name without
// its folder is the reference on the page. Empty, with the reason given,
// when cairo could not make it, or when it needs the fonts for the
// characters DejaVu lacks and they cannot be loaded.
std::optional<std::string> dessinerFacture(Polices *polices, const FactureLue *facture,
                                           const std::string &chemin);
