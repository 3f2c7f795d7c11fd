// The PDF's creation date, chosen so that the same invoice always gives
// the same bytes: the invoice's own date, at midnight UTC, when its year
// has the four digits of a PDF date (1 to 9999); otherwise a fixed date,
// the first of January 1970, since facture accepts years a PDF date
// cannot hold (zero, negative, past 9999).
#pragma once

#include "pdf/saved_invoice.hpp"

#include <string>

// As cairo_pdf_surface_set_metadata takes it: "AAAA-MM-JJT00:00:00Z".
std::string dateCreation(const FactureLue *facture);
