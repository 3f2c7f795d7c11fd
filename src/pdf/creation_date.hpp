// The PDF's creation date, chosen so that the same invoice always gives
// the same bytes: the invoice's own date, at midnight UTC, when its year
// is from 1970 to 9999; otherwise a fixed date, the first of January 1970.
// facture accepts years a PDF date cannot hold (zero, negative, past
// 9999); and a reader that meets a date without its "D:" prefix may take
// it, for a year before 1930, for an old writer's broken two-digit year
// ("1910" as 2000): from 1970 on, every reader reads it.
#pragma once

#include "savedinvoice/saved_invoice.hpp"

#include <string>

// As cairo_pdf_surface_set_metadata takes it: "AAAA-MM-JJT00:00:00Z".
std::string dateCreation(const FactureLue *facture);

// cairo 1.16 writes that date as "/CreationDate (AAAAMMJJ000000Z)",
// without the "D:" that ISO 32000-1 (7.9.4) requires of a PDF date. The
// PDF's bytes are mended in place: "(D:AAAAMMJJ0000Z)" says the same
// midnight to the minute, the seconds being optional, in as many bytes,
// so that no offset of the file moves. A PDF without that date is left
// as it is.
void prefixerDateCreation(std::string *pdf);
