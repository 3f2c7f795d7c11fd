// The amounts of invoices as EN 16931 counts them, computed apart from
// facture-pdf's own arithmetic, to judge it by: Python 3's decimal module,
// run as a child on the unit prices' digits and the quantities, with 200
// significant digits (exact for any price a float can have) and its
// ROUND_HALF_UP rounding, which takes half a cent away from zero:
//   - a row's net amount is price × quantity, × 0.9 from 20 units, rounded
//     to the cent;
//   - the VAT is 21 % of their sum, rounded to the cent;
//   - the total VAT included is the two added.
// Each figure is written as "-12.34", zero without a sign.
#pragma once

#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice.hpp"

#include <vector>

// One record per invoice, in order. Throws std::runtime_error when Python
// does not give them.
std::vector<MontantsFacture> montantsSelonPython(const std::vector<FactureLue> &factures);
