// The numbers of a saved invoice judged against facture's own pricing:
// whether a row's amount can be what the pricing (render/pricing.cpp)
// gives for the price and the quantity the row shows, and whether the
// total can be the single-precision sum facture makes of the amounts the
// rows show. A number shown stands for every value its conversion rounds
// to those digits; a judge refuses only what none of them can give, with
// an allowance for every rounding of the double and float arithmetic, so
// that no invoice facture wrote is ever refused.
#pragma once

#include "savedinvoice/saved_invoice.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

// prix and montant as "%12.2f" writes a finite number, without blanks.
bool montantDecoule(std::string_view prix, int32_t quantite, std::string_view montant);

// The total as "%f" writes a float or its infinities ("279.510010",
// "inf", "-inf"), or a NaN ("nan", "-nan"), under the rows read.
bool totalDecoule(const std::vector<LigneLue> &lignes, std::string_view total);
