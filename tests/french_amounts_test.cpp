// The amounts in the French form: a row's digits as written, and the
// three sums derived from the total to the cent, exact at any size.
#include "pdf/amounts.hpp"

#include "support/bytes.hpp"
#include "support/case_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The French form of a figure written with plain blanks between its
// groups: those become U+202F, and U+00A0 and the euro sign follow.
std::string euros(const std::string &chiffres) {
    std::string francais;
    for (const char c : chiffres) {
        // The loop works byte by byte and replaces just the ASCII blank, so digits, comma and
        // minus pass as the caller wrote them. "1 234,56" grows by two bytes here, since U+202F
        // takes three in UTF-8.
        francais += c == ' ' ? std::string("\u202f") : std::string(1, c);
    }
    return francais + "\u00a0€";
}

// Digits come out unrounded, and "-0.00" keeps its minus, whereas a total that rounds to zero
// loses it in the table of sums below. The last figure lies above 2^128, beyond what an unsigned
// 128-bit integer holds.
TEST(MontantFrancais, ChiffresDuFichierEnFormeFrancaise) {
    const struct {
        const char *chiffres;
        std::string attendu;
    } cas[] = {
        {"0.00", euros("0,00")},
        {"0.60", euros("0,60")},
        {"61.71", euros("61,71")},
        {"217.80", euros("217,80")},
        {"1234.56", euros("1 234,56")},
        {"100000.00", euros("100 000,00")},
        {"1210000000.00", euros("1 210 000 000,00")},
        {"-72.60", euros("-72,60")},
        {"-1234.56", euros("-1 234,56")},
        {"-0.00", euros("-0,00")},
        {"879933063470588205946015917431733669888.00",
         euros("879 933 063 470 588 205 946 015 917 431 733 669 888,00")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.chiffres);
        EXPECT_OCTETS(c.attendu, montantFrancais(c.chiffres));
    }
}

struct CasTotaux {
    const char *nom;
    // Text with six decimals, or inf and nan with or without a minus, which all three sums must
    // then repeat unchanged, without a euro sign.
    const char *total;
    std::string tvac;
    std::string htva;
    std::string tva;
};

// The expected tvac is the total rounded to the cent, halves away from zero; htva is that rounded
// figure divided by 1.21 and rounded again; tva is their difference. For -0.005000: tvac -0.01,
// then -0.01 / 1.21 = -0.008 gives htva -0.01 and leaves tva 0.00. Dividing the unrounded total
// would give -0.004, so an htva of 0.00.
const CasTotaux TOTAUX[] = {
    {"exemple", "279.510010", euros("279,51"), euros("231,00"), euros("48,51")},
    {"sans reste", "12.100000", euros("12,10"), euros("10,00"), euros("2,10")},
    {"demi centime arrondi loin de zero", "0.605000", euros("0,61"), euros("0,50"), euros("0,11")},
    {"sous le demi centime", "0.604999", euros("0,60"), euros("0,50"), euros("0,10")},
    {"total flottant au-dessus du centime", "21.780001", euros("21,78"), euros("18,00"),
     euros("3,78")},
    {"hors TVA arrondi au centime superieur", "1.000000", euros("1,00"), euros("0,83"),
     euros("0,17")},
    {"negatif", "-60.500000", euros("-60,50"), euros("-50,00"), euros("-10,50")},
    {"negatif, demi centime loin de zero", "-0.005000", euros("-0,01"), euros("-0,01"),
     euros("0,00")},
    {"negatif nul sans signe", "-0.004999", euros("0,00"), euros("0,00"), euros("0,00")},
    {"zero negatif", "-0.000000", euros("0,00"), euros("0,00"), euros("0,00")},
    {"milliers", "1234567.890000", euros("1 234 567,89"), euros("1 020 304,04"),
     euros("214 263,85")},
    {"plus grand flottant", "340282346638528859811704183484516925440.000000",
     euros("340 282 346 638 528 859 811 704 183 484 516 925 440,00"),
     euros("281 225 079 866 552 776 703 887 754 945 881 756 561,98"),
     euros("59 057 266 771 976 083 107 816 428 538 635 168 878,02")},
    {"infini", "inf", "inf", "inf", "inf"},
    {"infini negatif", "-inf", "-inf", "-inf", "-inf"},
    {"pas un nombre", "nan", "nan", "nan", "nan"},
    {"pas un nombre negatif", "-nan", "-nan", "-nan", "-nan"},
};

class Totaux : public testing::TestWithParam<CasTotaux> {};

// Nothing here adds the sums up: the equality rests on the table, so a new finite row must itself
// keep tvac = htva + tva, as 279,51 = 231,00 + 48,51 does.
TEST_P(Totaux, auCentimeEtQuiSAdditionnent) {
    const CasTotaux &cas = GetParam();
    const TotauxFrancais totaux = totauxFrancais(cas.total);
    EXPECT_OCTETS(cas.tvac, totaux.tvac);
    EXPECT_OCTETS(cas.htva, totaux.htva);
    EXPECT_OCTETS(cas.tva, totaux.tva);
}

INSTANCIER_TABLE(Sommes, Totaux, TOTAUX);

} // namespace
