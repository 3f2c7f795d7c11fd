#include "pdf/creation_date.hpp"

#include <cstdio>

namespace {
constexpr char DATE_FIXE[] = "1970-01-01T00:00:00Z";

// The reader holds a day of the calendar: only its year can fall outside
// what a PDF date holds.
bool dateDePdf(const FactureLue *facture) {
    return facture->annee >= 1970 && facture->annee <= 9999;
}
} // namespace

std::string dateCreation(const FactureLue *facture) {
    if (!dateDePdf(facture)) {
        return DATE_FIXE;
    }
    char date[sizeof DATE_FIXE];
    snprintf(date, sizeof date, "%04d-%02d-%02dT00:00:00Z", static_cast<int>(facture->annee),
             static_cast<int>(facture->mois), static_cast<int>(facture->jour));
    return date;
}
