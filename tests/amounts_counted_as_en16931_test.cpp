// An invoice's figures counted as EN 16931 counts them, exactly to the
// cent: a table of cases written out, then 100,000 random invoices judged
// by Python's decimal module (support/decimal_amounts.hpp).
#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice.hpp"

#include "support/case_name.hpp"
#include "support/decimal_amounts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct Rangee {
    std::string prix;
    std::string quantite;
};

// The invoice of these rows, each marked for the reduction from 20 units
// as the reader requires. Its total is no number: the figures must not
// come from it.
FactureLue factureDe(const std::vector<Rangee> &rangees) {
    FactureLue facture = {};
    for (const Rangee &r : rangees) {
        // The mark is worked out from the quantity as a number: "19" gives false, "20" true, and a
        // negative quantity such as "-2147483648" false. std::stol throws on a text that does not
        // start with a number, so a row must hold a whole quantity.
        facture.lignes.push_back({"Article", r.prix, r.quantite, std::stol(r.quantite) >= 20, ""});
    }
    facture.total = "nan";
    return facture;
}

// All the figures on one line: the rows' net amounts, then the three
// totals.
std::string decrire(const MontantsFacture &montants) {
    // Rows 51.00 and 180.00 with their totals give "51.00 180.00 | 231.00 48.51 279.51". Comparing
    // this one text checks the count of rows, their order and the exact digits together.
    std::string texte;
    for (const std::string &net : montants.lignes) {
        texte += net + " ";
    }
    return texte + "| " + montants.totalHTVA + " " + montants.tva + " " + montants.totalTVAC;
}

// The largest finite 32-bit float, written out in full with two decimals. It has to stay above
// CAS, whose rows copy it while the file's constants are initialised in order.
const std::string FLOTTANT_MAXIMAL = "340282346638528859811704183484516925440.00";

// One row of the table: the invoice to build and the single text that its figures must give.
struct CasMontants {
    const char *nom;
    std::vector<Rangee> rangees;
    std::string attendu; // as decrire writes it
};

// The figures worked out apart, by hand and with Python's decimal module.
const CasMontants CAS[] = {
    {"exemple, TVA d'un demi centime arrondie vers le haut",
     {{"692.50", "1"}},
     "692.50 | 692.50 145.43 837.93"},
    {"deux articles dont un reduit",
     {{"25.50", "2"}, {"10.00", "20"}},
     "51.00 180.00 | 231.00 48.51 279.51"},
    {"remise d'un demi centime arrondie vers le haut",
     {{"10.05", "25"}},
     "226.13 | 226.13 47.49 273.62"},
    {"prix negatif et remise, demi centime loin de zero",
     {{"-0.05", "25"}},
     "-1.13 | -1.13 -0.24 -1.37"},
    {"prix negatif des 20 unites", {{"-12.50", "20"}}, "-225.00 | -225.00 -47.25 -272.25"},
    {"quantite negative", {{"3.99", "-3"}}, "-11.97 | -11.97 -2.51 -14.48"},
    {"quantite negative la plus grande",
     {{"0.01", "-2147483648"}},
     "-21474836.48 | -21474836.48 -4509715.66 -25984552.14"},
    {"19 unites sans remise", {{"0.05", "19"}}, "0.95 | 0.95 0.20 1.15"},
    {"zero", {{"0.00", "0"}}, "0.00 | 0.00 0.00 0.00"},
    {"zero negatif sans signe", {{"-0.00", "5"}, {"-1.00", "0"}}, "0.00 0.00 | 0.00 0.00 0.00"},
    {"montants qui s'annulent", {{"1.00", "1"}, {"-1.00", "1"}}, "1.00 -1.00 | 0.00 0.00 0.00"},
    {"TVA d'un demi centime", {{"0.50", "1"}}, "0.50 | 0.50 0.11 0.61"},
    {"TVA d'un demi centime negative", {{"-0.50", "1"}}, "-0.50 | -0.50 -0.11 -0.61"},
    {"TVA d'un demi centime sur trois lignes",
     {{"0.10", "1"}, {"0.20", "1"}, {"12.20", "1"}},
     "0.10 0.20 12.20 | 12.50 2.63 15.13"},
    {"TVA sous le demi centime", {{"0.49", "1"}}, "0.49 | 0.49 0.10 0.59"},
    {"plus grand prix et plus grande quantite",
     {{FLOTTANT_MAXIMAL, "2147483647"}},
     "657675697292123531924871209911038817569406451712.00 | "
     "657675697292123531924871209911038817569406451712.00 "
     "138111896431345941704222954081318151689575354859.52 "
     "795787593723469473629094163992356969258981806571.52"},
    {"trois lignes au plus grand prix et a la plus grande quantite",
     {{FLOTTANT_MAXIMAL, "2147483647"},
      {FLOTTANT_MAXIMAL, "2147483647"},
      {FLOTTANT_MAXIMAL, "2147483647"}},
     "657675697292123531924871209911038817569406451712.00 "
     "657675697292123531924871209911038817569406451712.00 "
     "657675697292123531924871209911038817569406451712.00 | "
     "1973027091876370595774613629733116452708219355136.00 "
     "414335689294037825112668862243954455068726064578.56 "
     "2387362781170408420887282491977070907776945419714.56"},
    {"trois lignes au plus grand prix et a la plus petite quantite",
     {{FLOTTANT_MAXIMAL, "-2147483648"},
      {FLOTTANT_MAXIMAL, "-2147483648"},
      {FLOTTANT_MAXIMAL, "-2147483648"}},
     "-730750775109308493221719093046191758561635205120.00 "
     "-730750775109308493221719093046191758561635205120.00 "
     "-730750775109308493221719093046191758561635205120.00 | "
     "-2192252325327925479665157279138575275684905615360.00 "
     "-460372988318864350729683028619100807893830179225.60 "
     "-2652625313646789830394840307757676083578735794585.60"},
    {"les trois lignes de la facture la plus large",
     {{FLOTTANT_MAXIMAL, "-2147483648"},
      {FLOTTANT_MAXIMAL, "2147483647"},
      {"-" + FLOTTANT_MAXIMAL, "20"}},
     "-730750775109308493221719093046191758561635205120.00 "
     "657675697292123531924871209911038817569406451712.00 "
     "-6125082239493519476610675302721304657920.00 | "
     "-73075083942267200790367359745828243713533411328.00 "
     "-15345767627876112165977145546623931179842016378.88 "
     "-88420851570143312956344505292452174893375427706.88"},
};

// Adds nothing to the gtest base; it gives the table of cases a suite to be attached to.
class MontantsEN16931 : public testing::TestWithParam<CasMontants> {};

TEST_P(MontantsEN16931, auCentimePres) {
    const CasMontants &cas = GetParam();
    const FactureLue facture = factureDe(cas.rangees);
    EXPECT_EQ(cas.attendu, decrire(montantsFacture(&facture)));
}

// A TEST_P runs nothing by itself; this line is what ties the rows of CAS to it.
INSTANCIER_TABLE(Factures, MontantsEN16931, CAS);

// ---- Random invoices ------------------------------------------------

// A unit price as "%12.2f" writes one: a sign a time in four, then an
// integer part of 1 to 39 digits without a leading zero, most often short,
// then two decimals.
std::string prixAuHasard(std::mt19937_64 &hasard) {
    // 39 digits is also the length of the integer part of FLOTTANT_MAXIMAL, so the longest prices
    // reach its size and may pass it.
    const size_t longueurs[] = {1, 2, 3, 4, 6, 9, 12, 18, 27, 39};
    const size_t longueur = longueurs[hasard() % std::size(longueurs)];
    std::string prix = hasard() % 4 == 0 ? "-" : "";
    // Zero is allowed as the first digit only when it is the whole integer part: "0.07" can come
    // out, "012.00" cannot. With the sign, "-0.00" can be drawn too.
    prix += static_cast<char>('0' + (longueur == 1 ? hasard() % 10 : 1 + hasard() % 9));
    for (size_t i = 1; i < longueur; ++i) {
        prix += static_cast<char>('0' + hasard() % 10);
    }
    return prix + "." + std::to_string(hasard() % 10) + std::to_string(hasard() % 10);
}

// A quantity: half of them about the reduction's threshold, the others
// anywhere in 32 bits.
std::string quantiteAuHasard(std::mt19937_64 &hasard) {
    if (hasard() % 2 == 0) {
        // Gives -40 to 59, on both sides of 20. The cast comes before the subtraction because the
        // generator's values are unsigned: 5 - 40 would otherwise wrap round to a huge number
        // instead of giving -35.
        return std::to_string(static_cast<int64_t>(hasard() % 100) - 40);
    }
    // Keeps the low 32 bits and reads them as signed, so the whole range from -2147483648 to
    // 2147483647 can come out; all bits set gives -1.
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(hasard())));
}

constexpr size_t FACTURES_AU_HASARD = 100000;

TEST(MontantsEN16931AuHasard, CommeLeModuleDecimalDePython) {
    // The seed is fixed, so a failing invoice comes back on the next run with the same library.
    std::mt19937_64 hasard(20261222);
    std::vector<FactureLue> factures;
    for (size_t i = 0; i < FACTURES_AU_HASARD; ++i) {
        // One to three rows, so an invoice is never empty here.
        std::vector<Rangee> rangees(1 + hasard() % 3);
        for (Rangee &r : rangees) {
            // Braces evaluate their values from left to right, so the price is always drawn before
            // the quantity and the sequence of draws stays the same.
            r = {prixAuHasard(hasard), quantiteAuHasard(hasard)};
        }
        factures.push_back(factureDe(rangees));
    }
    // All the invoices are handed over in one call, before the comparison; attendus[i] is then
    // taken as the answer for factures[i].
    const std::vector<MontantsFacture> attendus = montantsSelonPython(factures);
    // Stops the test here if answers are lacking, since the loop below indexes attendus without a
    // check.
    ASSERT_EQ(FACTURES_AU_HASARD, attendus.size());
    size_t ecarts = 0;
    for (size_t i = 0; i < FACTURES_AU_HASARD; ++i) {
        const std::string obtenu = decrire(montantsFacture(&factures[i]));
        // The order of the two conditions matters: ecarts grows at each mismatch and only then is
        // compared with 5, so the first five are printed and the rest are still counted.
        if (obtenu != decrire(attendus[i]) && ++ecarts <= 5) {
            std::string rangees;
            for (const LigneLue &ligne : factures[i].lignes) {
                rangees += ligne.prixHTVA + " x " + ligne.quantite + "; ";
            }
            ADD_FAILURE() << rangees << "\n  expected " << decrire(attendus[i]) << "\n  got      "
                          << obtenu;
        }
    }
    // Fails with the full count of mismatches, those not printed included.
    EXPECT_EQ(0U, ecarts);
}

} // namespace
