// The PDF's creation date, chosen so that the same invoice always gives
// the same bytes: the invoice's own date, at midnight UTC, when its year
// is from 1970 to 9999; otherwise a fixed date, the first of January 1970.
// facture accepts years a PDF date cannot hold (zero, negative, past
// 9999), and cairo 1.16 writes the date without its "D:" prefix, which
// poppler then reads, for a year before 1930, as an old writer's broken
// two-digit year ("1910" as 2000): from 1970 on, every reader reads it.
#pragma once

#include "pdf/saved_invoice.hpp"

#include <string>

// As cairo_pdf_surface_set_metadata takes it: "AAAA-MM-JJT00:00:00Z".
std::string dateCreation(const FactureLue *facture);
