#include "pdf/creation_date.hpp"

#include <cstdio>
#include <string_view>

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
    // The range check keeps the year to four digits, so every date fills exactly the constant's
    // twenty characters.
    char date[sizeof DATE_FIXE];
    snprintf(date, sizeof date, "%04d-%02d-%02dT00:00:00Z", static_cast<int>(facture->annee),
             static_cast<int>(facture->mois), static_cast<int>(facture->jour));
    return date;
}

namespace {
constexpr std::string_view CLE = "/CreationDate (";
constexpr std::string_view MINUIT = "000000Z)";   // as cairo ends the date
constexpr std::string_view MINUIT_PDF = "0000Z)"; // the same, without seconds
constexpr size_t CHIFFRES_DU_JOUR = 8;
} // namespace

void prefixerDateCreation(std::string *pdf) {
    const size_t cle = pdf->find(CLE);
    if (cle == std::string::npos) {
        return;
    }
    const size_t date = cle + CLE.size();
    const std::string_view reste = std::string_view(*pdf).substr(date);
    if (reste.size() < CHIFFRES_DU_JOUR + MINUIT.size() ||
        reste.substr(CHIFFRES_DU_JOUR, MINUIT.size()) != MINUIT) {
        return;
    }
    const std::string jour(reste.substr(0, CHIFFRES_DU_JOUR));
    pdf->replace(date, CHIFFRES_DU_JOUR + MINUIT.size(), "D:" + jour + std::string(MINUIT_PDF));
}
