// The amounts of a saved invoice as the PDF shows them, in the French form
// ("1 234,56 €", a no-break space between groups of three digits), made
// from the digits the file holds and never from a rounded price.
#pragma once

#include <string>
#include <string_view>

// A row's amount or unit price, from the digits "%12.2f" wrote.
std::string montantFrancais(std::string_view chiffres);

// The invoice's three sums, from the total "%f" wrote: the total VAT
// included to the cent, the amount excluding VAT and the 21 % VAT it
// holds, derived from that total so that the two add up to it to the cent.
struct TotauxFrancais {
    std::string tvac;
    std::string htva;
    std::string tva;
};
TotauxFrancais totauxFrancais(std::string_view total);
