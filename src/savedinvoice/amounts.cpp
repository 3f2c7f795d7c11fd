// The amounts of a saved invoice, from the file's digits alone. They are
// counted in cents with GMP's integers, so that a unit price of any size
// (a float reaches 3.4e38) times any 32-bit quantity comes out exact.
#include "savedinvoice/amounts.hpp"

#include "savedinvoice/gmp_values.hpp"
#include "savedinvoice/saved_invoice.hpp"

namespace {

constexpr char SEPARATEUR_GROUPES[] = "\u202f"; // narrow no-break space
constexpr char EURO[] = "\u00a0€";              // a no-break space before it
constexpr char VIRGULE = ',';
constexpr char POINT = '.';

// Groups of three digits from the right.
std::string grouper(std::string_view chiffres) {
    std::string groupes;
    for (size_t i = 0; i < chiffres.size(); ++i) {
        if (i > 0 && (chiffres.size() - i) % 3 == 0) {
            groupes += SEPARATEUR_GROUPES;
        }
        groupes += chiffres[i];
    }
    return groupes;
}

std::string enFrancais(bool negatif, std::string_view entiers, std::string_view decimales) {
    // Appended one piece at a time: gcc 12 takes "-" + a temporary string
    // for an overlapping copy (-Wrestrict) when optimising.
    std::string montant = negatif ? "-" : "";
    montant += grouper(entiers);
    montant += VIRGULE;
    montant += decimales;
    montant += EURO;
    return montant;
}

// A signed count of cents as a decimal with a point; zero has no sign,
// since GMP's integers have none.
std::string centimesEnDecimal(const mpz_t centimes) {
    std::string chiffres(mpz_sizeinbase(centimes, 10) + 2, '\0');
    mpz_get_str(chiffres.data(), 10, centimes);
    chiffres.resize(chiffres.find('\0'));
    const size_t signe = chiffres.starts_with('-') ? 1 : 0;
    if (chiffres.size() - signe < 3) {
        chiffres.insert(signe, 3 - (chiffres.size() - signe), '0');
    }
    chiffres.insert(chiffres.size() - 2, 1, POINT);
    return chiffres;
}

// Half a unit of the divisor, or more, rounds the quotient away from zero:
// the magnitude is divided, the sign put back. The quotient may be the
// dividend itself.
void diviserArrondi(mpz_t quotient, const mpz_t dividende, unsigned long diviseur) {
    const int signe = mpz_sgn(dividende);
    Entier grandeur;
    mpz_abs(grandeur.v, dividende);
    const unsigned long reste = mpz_fdiv_q_ui(quotient, grandeur.v, diviseur);
    if (2 * reste >= diviseur) {
        mpz_add_ui(quotient, quotient, 1);
    }
    if (signe < 0) {
        mpz_neg(quotient, quotient);
    }
}

// The reduction keeps 9 tenths of a row; the VAT is 21 hundredths.
constexpr unsigned long DIXIEMES_GARDES = 9;
constexpr unsigned long DIXIEMES = 10;
constexpr unsigned long CENTIEMES_TVA = 21;
constexpr unsigned long CENTIEMES = 100;

// A row's net amount in cents: its unit price's digits without the point
// are its cents. The row's mark, which the reader has checked against
// its quantity, says whether it has the reduction.
void montantNet(mpz_t net, const LigneLue &ligne) {
    std::string centimes = ligne.prixHTVA;
    centimes.erase(centimes.find(POINT), 1);
    mpz_set_str(net, centimes.c_str(), 10);
    Entier quantite;
    mpz_set_str(quantite.v, ligne.quantite.c_str(), 10);
    mpz_mul(net, net, quantite.v);
    if (ligne.reduite) {
        mpz_mul_ui(net, net, DIXIEMES_GARDES);
        diviserArrondi(net, net, DIXIEMES);
    }
}

} // namespace

bool totalNonFini(std::string_view total) {
    return total == "inf" || total == "-inf" || total == "nan" || total == "-nan";
}

std::string montantFrancais(std::string_view chiffres) {
    const bool negatif = chiffres.starts_with('-');
    const std::string_view grandeur = chiffres.substr(negatif ? 1 : 0);
    const size_t point = grandeur.find(POINT);
    return enFrancais(negatif, grandeur.substr(0, point), grandeur.substr(point + 1));
}

MontantsFacture montantsFacture(const FactureLue *facture) {
    MontantsFacture montants;
    Entier htva;
    for (const LigneLue &ligne : facture->lignes) {
        Entier net;
        montantNet(net.v, ligne);
        mpz_add(htva.v, htva.v, net.v);
        montants.lignes.push_back(centimesEnDecimal(net.v));
    }
    Entier tva;
    mpz_mul_ui(tva.v, htva.v, CENTIEMES_TVA);
    diviserArrondi(tva.v, tva.v, CENTIEMES);
    Entier tvac;
    mpz_add(tvac.v, htva.v, tva.v);
    montants.totalHTVA = centimesEnDecimal(htva.v);
    montants.tva = centimesEnDecimal(tva.v);
    montants.totalTVAC = centimesEnDecimal(tvac.v);
    return montants;
}
