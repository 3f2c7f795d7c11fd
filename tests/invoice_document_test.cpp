// The invoice document, console and file: the worked example byte for
// byte, the pricing edge cases as one table, and the date line.
#include "render/render.hpp"

#include "support/bytes.hpp"
#include "support/client_record.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using dialogue::BLANCS_CONSOLE;
using dialogue::BLANCS_FICHIER;

// The client of the worked example.
const Client MARTIN =
    client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", {14, 7, 1980});

using dialogue::REGLE;
using dialogue::TOTAL;

// The document down to the table head, for client Martin, with `blancs`
// blanks after the first two table lines.
std::string tete(const std::string &date, int blancs) {
    // The date follows its colon without a blank. The first table row is not started here: the
    // rows that callers append bring their own leading newline.
    return dialogue::ENTETE + "\nFacture a payer\nDate de facturation :" + date +
           "\n Info client :" + dialogue::BLOC + dialogue::teteTableau(blancs);
}

// A row's amount is price x quantity x 1.21, and x 0.9 as well when the x column is marked. Here
// 25.50 x 2 x 1.21 = 61.71 and 10.00 x 20 x 1.21 x 0.9 = 217.80. Their sum, 279.51, is written
// with six decimals as 279.510010, the digits of its nearest single-precision value.
TEST(DocumentFacture, ExempleEnFichierEtEnConsole) {
    const Date date = {5, 3, 2015};
    Article articles[] = {article("Clavier", 25.50f, 2), article("Souris", 10.00f, 20)};
    // The count stands beside the array's address and must match its length, as nothing in the
    // initializer ties the two together.
    const Facture facture = {MARTIN, {articles, 2}};
    const std::string corps =
        "\n|                           Clavier|       25.50 Eur |             2|         |    "
        "   61.71   |"
        "\n|                            Souris|       10.00 Eur |            20|    x    |    "
        "  217.80   |"
        "\n" +
        REGLE + TOTAL + "279.510010";

    EXPECT_OCTETS(tete("05/03/2015", BLANCS_FICHIER) + corps, ecritEnFichier(&date, &facture));
    // The expected body is the same string as for the file, so the blanks in the table head are
    // the one difference allowed between the two forms.
    EXPECT_OCTETS(tete("05/03/2015", BLANCS_CONSOLE) + corps,
                  ecrit([&](Console *console) { afficherFacture(console, &date, &facture); }));
}

struct CasPrix {
    const char *titre;
    std::vector<Article> articles;
    // No newline ends the last row; the test adds it before the rule line.
    std::string lignes; // the rows, each with its leading newline
    const char *total;  // the total as the last line writes it
};

// The reduction starts at 20 units: 19 at 1.00 give 22.99, while 20 give 24.20 x 0.9 = 21.78, less
// than 19 cost. The sign counts too: -30 units at 2.00 stay at -72.60 without reduction, which
// brings a total of 12.10 down to -60.50.
TEST(DocumentFacture, PrixDesLignesEtTotal) {
    // 26 letters and 8 digits make 34 bytes, the exact width of the designation column, so this
    // row has no padding on its left.
    const std::string d34 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567";
    // Widths are minimums counted in bytes: 1210000000.00 has 13 characters for an amount column
    // of 12 and pushes the border right, and "Café", 5 bytes long, gets 29 blanks and shows one
    // column short. Amounts follow floating-point results, not decimal arithmetic: 14 x 0.75 and 6
    // x 1.75 both come to 12.705 with tax, yet their rows must read 12.71 and 12.70. Change these
    // figures only together with the pricing itself.
    const std::vector<CasPrix> cas = {
        {"19 unites sans reduction",
         {article("Gomme", 1.00f, 19)},
         "\n|                             Gomme|        1.00 Eur |            19|         |       "
         "22.99   |",
         "22.990000"},
        {"20 unites reduites",
         {article("Gomme", 1.00f, 20)},
         "\n|                             Gomme|        1.00 Eur |            20|    x    |       "
         "21.78   |",
         "21.780001"},
        {"0.50 : ligne 0.60, total 0.605",
         {article("Trombone", 0.50f, 1)},
         "\n|                          Trombone|        0.50 Eur |             1|         |       "
         " 0.60   |",
         "0.605000"},
        {"12.50 : 15.125 arrondi au pair",
         {article("Agrafeuse", 12.50f, 1)},
         "\n|                         Agrafeuse|       12.50 Eur |             1|         |       "
         "15.12   |",
         "15.125000"},
        {"10.00 une unite",
         {article("Cahier", 10.00f, 1)},
         "\n|                            Cahier|       10.00 Eur |             1|         |       "
         "12.10   |",
         "12.100000"},
        {"quantite negative jamais reduite, baisse le total",
         {article("Cahier", 10.00f, 1), article("Retour", 2.00f, -30)},
         "\n|                            Cahier|       10.00 Eur |             1|         |       "
         "12.10   |"
         "\n|                            Retour|        2.00 Eur |           -30|         |      "
         "-72.60   |",
         "-60.500000"},
        // Amounts that lie at a rounding tie: another order of the products
        // would show another cent.
        {"ordre des produits sous 20 unites",
         {article("Crayon", 0.75f, 14), article("Gomme", 1.75f, 6)},
         "\n|                            Crayon|        0.75 Eur |            14|         |       "
         "12.71   |"
         "\n|                             Gomme|        1.75 Eur |             6|         |       "
         "12.70   |",
         "25.410000"},
        {"ordre des produits des 20 unites",
         {article("Crayon", 1.25f, 20), article("Gomme", 4.75f, 20),
          article("Trombone", 0.50f, 50)},
         "\n|                            Crayon|        1.25 Eur |            20|    x    |       "
         "27.23   |"
         "\n|                             Gomme|        4.75 Eur |            20|    x    |      "
         "103.45   |"
         "\n|                          Trombone|        0.50 Eur |            50|    x    |       "
         "27.22   |",
         "157.905014"},
        {"ordre des produits, facteurs groupes",
         {article("Crayon", 4.25f, 20)},
         "\n|                            Crayon|        4.25 Eur |            20|    x    |       "
         "92.57   |",
         "92.565002"},
        // Each amount enters the total unrounded: a total of amounts first
        // rounded to single precision would end in 4.440701.
        {"le total ajoute les montants en double",
         {article("Punaise", 0.01f, 1), article("Crayon", 1.22f, 3)},
         "\n|                           Punaise|        0.01 Eur |             1|         |       "
         " 0.01   |"
         "\n|                            Crayon|        1.22 Eur |             3|         |       "
         " 4.43   |",
         "4.440700"},
        {"montant d'un milliard elargit sa ligne",
         {article("Immeuble", 500000000.00f, 2)},
         "\n|                          Immeuble|500000000.00 Eur |             2|         "
         "|1210000000.00   |",
         "1210000000.000000"},
        {"designation de 34 octets remplit sa colonne",
         {article(d34.c_str(), 1.00f, 1)},
         "\n|" + d34 + "|        1.00 Eur |             1|         |        1.21   |",
         "1.210000"},
        {"designation accentuee comptee en octets",
         {article("Café", 1.00f, 1)},
         "\n|                             Café|        1.00 Eur |             1|         |       "
         " 1.21   |",
         "1.210000"},
    };
    const Date date = {5, 3, 2015};
    for (const CasPrix &c : cas) {
        SCOPED_TRACE(c.titre);
        // The case is const and would give just a pointer to const articles; this copy gives a
        // modifiable one. It has to outlive the writing below, since the invoice refers to its
        // elements by address.
        std::vector<Article> articles = c.articles;
        // Braces refuse the implicit narrowing from size_t, hence the cast; the table's few
        // articles fit with ease.
        const Facture facture = {MARTIN, {articles.data(), static_cast<uint32_t>(articles.size())}};
        // Comparing the whole document, not just the rows, also catches a long row or a large
        // amount that disturbs the text around it. The file form is enough here, as the worked
        // example ties the console form to it.
        const std::string attendu =
            tete("05/03/2015", BLANCS_FICHIER) + c.lignes + "\n" + REGLE + TOTAL + c.total;
        EXPECT_OCTETS(attendu, ecritEnFichier(&date, &facture));
    }
}

// Two digits are a minimum for the year as well: 7 gives "07" and 0 gives "00", while 2015 keeps
// its four digits. The name of the invoice file differs, as it pads the year to four.
TEST(DocumentFacture, DateSurDeuxChiffresAuMoins) {
    const struct {
        Date date;
        // Serves both as the expected text and as the label of a failing case.
        const char *texte;
    } cas[] = {{{5, 3, 2015}, "05/03/2015"}, {{31, 12, 7}, "31/12/07"}, {{1, 1, 0}, "01/01/00"}};
    // One unreduced article, 10.00 x 1.21 = 12.10, is shared by all the dates, so the date line
    // alone varies between the expected documents.
    Article articles[] = {article("Cahier", 10.00f, 1)};
    const Facture facture = {MARTIN, {articles, 1}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.texte);
        const std::string attendu =
            tete(c.texte, BLANCS_FICHIER) +
            "\n|                            Cahier|       10.00 Eur |             1|         |    "
            "   12.10   |\n" +
            REGLE + TOTAL + "12.100000";
        EXPECT_OCTETS(attendu, ecritEnFichier(&c.date, &facture));
    }
}

} // namespace
