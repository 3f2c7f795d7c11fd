// The amounts of a saved invoice, counted as EN 16931 (the European
// invoice standard, which the Peppol rules apply) counts them, exactly and
// in decimal, from the unit prices and quantities the file shows; and
// their French form ("1 234,56 €"):
//   - the groups of three digits are parted by U+202F, the narrow no-break
//     space of French typography, the cents by a comma, and U+00A0, a
//     no-break space, comes before the euro sign;
//   - a negative amount starts with the hyphen-minus "-", the sign a reader
//     types to search the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FactureLue;

// An amount or a unit price in the French form, from its digits with a
// point ("-12.34"), its sign kept as written ("-0.00" gives "-0,00 €").
std::string montantFrancais(std::string_view chiffres);

// The figures of one invoice, each an exact decimal with a point and two
// decimals ("-12.34"), zero without a sign. Every document made of the
// invoice takes them from here, so that none can disagree with another.
struct MontantsFacture {
    std::vector<std::string> lignes; // each row's net amount, excluding VAT, in order
    std::string totalHTVA;           // the sum of the rows' net amounts
    std::string tva;                 // 21 % of totalHTVA
    std::string totalTVAC;           // totalHTVA + tva
};

// The figures, from the unit prices' digits (any size: a float reaches
// 3.4e38) and the quantities, counted in cents with GMP's integers:
//   - a row's net amount is its unit price times its quantity, times 0.9
//     where the row has the reduction (20 units or more), rounded to the
//     cent, half a cent up: away from zero, so that a negative amount
//     rounds as its opposite does (-1.125 gives -1.13);
//   - the VAT is 21 % of the total excluding VAT, rounded in the same way;
//   - the total VAT included is the two added, exactly.
// The file's own total is not used: facture sums in single precision.
MontantsFacture montantsFacture(const FactureLue *facture);

// Whether a total "%f" wrote is no finite number.
bool totalNonFini(std::string_view total);
