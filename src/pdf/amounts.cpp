// The amounts in the French form, from the file's digits alone. The sums
// are counted in cents with GMP's integers, so that a total of any size
// (a float reaches 3.4e38) is divided and rounded exactly.
#include "pdf/amounts.hpp"

#include <gmp.h>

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

// An integer of GMP, released with its scope.
struct Entier {
    mpz_t v;
    Entier() {
        mpz_init(v);
    }
    ~Entier() {
        mpz_clear(v);
    }
    Entier(const Entier &) = delete;
    Entier &operator=(const Entier &) = delete;
};

// A signed count of cents in the French form; zero has no sign.
std::string centimesEnFrancais(const mpz_t centimes) {
    std::string chiffres(mpz_sizeinbase(centimes, 10) + 2, '\0');
    mpz_get_str(chiffres.data(), 10, centimes);
    chiffres.resize(chiffres.find('\0'));
    const bool negatif = chiffres.starts_with('-');
    if (negatif) {
        chiffres.erase(0, 1);
    }
    if (chiffres.size() < 3) {
        chiffres.insert(0, 3 - chiffres.size(), '0');
    }
    const size_t virgule = chiffres.size() - 2;
    return enFrancais(negatif, std::string_view(chiffres).substr(0, virgule),
                      std::string_view(chiffres).substr(virgule));
}

// Half a unit of the dividend, or more, rounds its quotient away from
// zero: the magnitude is divided, the sign put back.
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

constexpr unsigned long MILLIONIEMES_PAR_CENTIME = 10000;
constexpr unsigned long CENTIMES_PAR_EURO = 100;
constexpr unsigned long TVAC_POUR_100_HTVA = 121;
constexpr size_t DECIMALES_TOTAL = 6;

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

TotauxFrancais totauxFrancais(std::string_view total) {
    if (totalNonFini(total)) {
        const std::string mot(total);
        return {mot, mot, mot};
    }
    // The total in millionths of a euro, its six decimals as they stand.
    std::string millioniemes(total);
    millioniemes.erase(millioniemes.size() - DECIMALES_TOTAL - 1, 1);
    Entier exact;
    Entier tvac;
    Entier htva;
    Entier tva;
    mpz_set_str(exact.v, millioniemes.c_str(), 10);
    diviserArrondi(tvac.v, exact.v, MILLIONIEMES_PAR_CENTIME);
    mpz_mul_ui(exact.v, tvac.v, CENTIMES_PAR_EURO);
    diviserArrondi(htva.v, exact.v, TVAC_POUR_100_HTVA);
    mpz_sub(tva.v, tvac.v, htva.v);
    TotauxFrancais totaux;
    totaux.tvac = centimesEnFrancais(tvac.v);
    totaux.htva = centimesEnFrancais(htva.v);
    totaux.tva = centimesEnFrancais(tva.v);
    return totaux;
}
