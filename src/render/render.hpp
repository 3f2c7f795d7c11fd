// The text of an invoice: the client block and the invoice document with
// its pricing. The console writers, which write to the console's output,
// and the stream writers produce the same characters, apart from the
// blanks after the first two table-head lines.
#pragma once

#include "core/records.hpp"

void afficherClient(const Console *console, const Client *client);
void sauvegarderClient(const Client *client, FILE *flux);

void afficherFacture(const Console *console, const Date *dateFacture, const Facture *facture);
void sauvergarderFacture(FILE *flux, const Date *dateFacture, const Facture *facture);
