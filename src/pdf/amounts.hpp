// The amounts of a saved invoice as the PDF shows them, in the French form
// ("1 234,56 €"), made from the digits the file holds and never from a
// rounded price:
//   - the groups of three digits are parted by U+202F, the narrow no-break
//     space of French typography, the cents by a comma, and U+00A0, a
//     no-break space, comes before the euro sign;
//   - a negative amount starts with the hyphen-minus "-", the sign a reader
//     types to search the text.
#pragma once

#include <string>
#include <string_view>

// A row's amount or unit price, from the digits "%12.2f" wrote, its sign
// kept as written ("-0.00" gives "-0,00 €").
std::string montantFrancais(std::string_view chiffres);

// The invoice's three sums, from the total "%f" wrote: the total VAT
// included to the cent, the amount excluding VAT and the 21 % VAT it
// holds, derived from that total so that the two add up to it to the cent.
//   - tvac: the total's six decimals rounded to the cent, half a cent away
//     from zero (0.605000 gives 0,61 €, -0.005000 gives -0,01 €);
//   - htva: tvac × 100 / 121, rounded to the cent in the same way;
//   - tva: tvac − htva, exactly.
// The arithmetic is exact at any size. A sum of zero has no sign. A total
// that is no number ("inf", "-inf", "nan", "-nan") gives that word, as the
// file has it, for each of the three.
struct TotauxFrancais {
    std::string tvac;
    std::string htva;
    std::string tva;
};
TotauxFrancais totauxFrancais(std::string_view total);

// Whether a total "%f" wrote is no finite number.
bool totalNonFini(std::string_view total);
