// Inside the rendering: the pricing of one invoice line. The mark of a row
// and its amount follow the same reduction threshold.
#pragma once

#include "core/records.hpp"

// The amount of one invoice line, VAT included, reduced from 20 units.
double montantLigne(const Article *article);

// Whether the line gets the quantity reduction.
bool ligneReduite(const Article *article);
