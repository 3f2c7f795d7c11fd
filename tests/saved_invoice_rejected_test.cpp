// What is not a saved invoice is refused, with the line of the file where
// it stops being one and what is wrong there: each case is the worked
// example's file with one change, or another kind of file.
#include "savedinvoice/saved_invoice.hpp"

#include "support/case_name.hpp"
#include "support/client_record.hpp"
#include "support/corpus.hpp"
#include "support/dialogue.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

const std::string EXEMPLE = attenduDuCorpus("two_articles.fichier");

// The example with its first `avant` replaced; a text that says so when
// the example does not hold it, which no case expects.
std::string exempleOu(const std::string &avant, const std::string &apres) {
    // The work is done on a copy, because replace changes its string in place and the cases that
    // follow need the example whole.
    std::string octets = EXEMPLE;
    // Only the first occurrence is changed, so a case gives enough of the neighbouring bytes to
    // single out its place: "2|         |" falls on the row of Clavier, "20|    x    |" on that of
    // Souris. Where columns must stay aligned, the blanks are part of the text too: "  25.50 Eur"
    // becomes " 025.50 Eur", of the same width, so that the number is at fault and not the layout.
    const size_t ici = octets.find(avant);
    return ici == std::string::npos ? "not in the example: " + avant
                                    : octets.replace(ici, avant.size(), apres);
}

// The example cut after its first `jusque`.
std::string exempleCoupeApres(const std::string &jusque) {
    return EXEMPLE.substr(0, EXEMPLE.find(jusque) + jusque.size());
}

// The one-row invoice of the corpus: a row of 61.71, a total of 61.709999.
const std::string UNE_LIGNE = attenduDuCorpus("one_article.fichier");

// What the render writes of these articles, on the example's date.
std::string factureDe(std::vector<Article> articles) {
    const Date date = {5, 3, 2015};
    // The rows are handed over as a pointer and a count into the vector, which is this function's
    // own copy and outlives the call to the render. The count is narrowed explicitly, as braces
    // refuse an implicit narrowing from size_t.
    const Facture facture = {
        client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", {14, 7, 1980}),
        {articles.data(), static_cast<uint32_t>(articles.size())}};
    // The amounts and the total come from the render itself, so they agree with each other. A case
    // that then replaces only the total is refused for that total and for nothing before it.
    return ecritEnFichier(&date, &facture);
}

// The bytes with their total, the end of the last line, replaced.
std::string avecTotal(const std::string &octets, const std::string &total) {
    // The last colon is the one of "Prix totale :", as a total holds none, and the new text
    // follows it directly. The totals tried lie just outside what the rows allow. An amount
    // written 61.71 stands for 61.705 to 61.715, which leaves out 61.700001 and 61.720001. Two
    // amounts adding up to 279.51 leave a centime either way, 279.50 to 279.52, which leaves out
    // 279.489990 and 279.529999.
    return octets.substr(0, octets.rfind(':') + 1) + total;
}

// Rounded to float, 1.21 times this price is FLT_MAX, 1.4e30 short of the
// halfway point to 2^128 past which a sum is an infinity.
constexpr float PRES_DU_DEBORDEMENT = 281225081039915315758116622446962409472.0f;
// 3 × 1.21 times this price is 3.5e30 past that point.
constexpr float JUSTE_AU_DELA = 93741697060373372527983944806862684160.0f;

// One row of FLT_MAX: its amount, 411741639432619890149016571650536112128.00,
// makes the total an infinity.
const std::string PLEIN = factureDe({article("Plein", FLT_MAX, 1)});
// One row of -FLT_MAX × 2, whose total is -inf.
const std::string VIDE = factureDe({article("Vide", -FLT_MAX, 2)});
// One row of 0.00, whose total is 0.000000.
const std::string RIEN = factureDe({article("Rien", 0.0f, 1)});
// A row of FLT_MAX, then one of -FLT_MAX × 2, which an infinite total
// outlasts.
const std::string PLEIN_PUIS_VIDE =
    factureDe({article("Plein", FLT_MAX, 1), article("Vide", -FLT_MAX, 2)});

// Its first occurrence is in the head of the table, where blanks follow it, and the case of the
// console's head cuts 16 of those blanks to 10. The message expected there spells the rule out
// again, so a change of its length has to be made in both places.
const std::string REGLE = "|-----------------------------------------------------------------"
                          "----------------------------|";
const std::string SOURIS =
    "\n|                            Souris|       10.00 Eur |            20|    x    |      "
    "217.80   |";

// One file and the single refusal it must give.
struct CasRefus {
    const char *nom;
    // A std::string, not a C string, because some cases hold a zero byte, which would end a C
    // string; those literals are given with their length. Other cases hold numbers well formed but
    // impossible for their type: 16777217 is 2^24 + 1, which no float equals; the floats near
    // 279.51 lie 2^-15 apart, so 279.510010 is the writing of one and 279.510011 of none; the
    // doubles near 4.1e38 lie 2^76 apart, so one unit more in the amount of PLEIN is no double
    // either.
    std::string octets;
    int ligne;
    // The whole text, compared exactly. It also settles which fault is named when a field is too
    // long: a name of 33 bytes is called too long if the street's label follows it, but if that
    // label is changed as well, the message asks for the line end instead.
    std::string message;
};

const CasRefus REFUS[] = {
    {"fichier vide", "", 1, "le fichier est vide"},
    {"autre fichier", "#!/bin/sh\necho\n", 1, "l'en-tête de la facture : « Ombrelune » attendu"},
    {"dialogue", dialogueDuCorpus("two_articles"), 1,
     "l'en-tête de la facture : « Ombrelune » attendu"},
    {"fins de ligne crlf", exempleOu("Ombrelune\n", "Ombrelune\r\n"), 1,
     "l'en-tête de la facture : fin de ligne attendue"},
    {"adresse de la firme changee", exempleOu("Saules 9", "Saules 11"), 2,
     "l'en-tête de la facture : « " + dialogue::ADRESSE_FIRME + " » attendu"},
    {"coupe dans l'en-tete", EXEMPLE.substr(0, 30), 2,
     "le fichier s'arrête dans l'en-tête de la facture"},
    {"jour sans son zero", exempleOu("05/03", "5/03"), 5,
     "le jour n'est pas un nombre tel que facture l'écrit"},
    {"mois a trois chiffres", exempleOu("05/03", "05/003"), 5,
     "le mois n'est pas un nombre tel que facture l'écrit"},
    {"annee au-dela de 32 bits", exempleOu("/2015", "/2147483648"), 5,
     "l'année dépasse les entiers de 32 bits"},
    {"jour 95 du mois 13", exempleOu("05/03/2015", "95/13/2015"), 5,
     "la date 95/13/2015 n'est pas un jour du calendrier"},
    {"31 avril", exempleOu("05/03/2015", "31/04/2015"), 5,
     "la date 31/04/2015 n'est pas un jour du calendrier"},
    {"32 janvier", exempleOu("05/03/2015", "32/01/2015"), 5,
     "la date 32/01/2015 n'est pas un jour du calendrier"},
    {"29 fevrier d'une annee commune", exempleOu("05/03/2015", "29/02/2015"), 5,
     "la date 29/02/2015 n'est pas un jour du calendrier"},
    {"29 fevrier d'une annee seculaire commune", exempleOu("05/03/2015", "29/02/1900"), 5,
     "la date 29/02/1900 n'est pas un jour du calendrier"},
    {"mois zero", exempleOu("05/03/2015", "05/00/2015"), 5,
     "la date 05/00/2015 n'est pas un jour du calendrier"},
    {"jour zero", exempleOu("05/03/2015", "00/03/2015"), 5,
     "la date 00/03/2015 n'est pas un jour du calendrier"},
    {"jour negatif", exempleOu("05/03/2015", "-5/03/2015"), 5,
     "la date -5/03/2015 n'est pas un jour du calendrier"},
    {"info client changee", exempleOu(" Info client :", " Info clients :"), 6,
     "le bloc client : «  Info client :Client :  » attendu"},
    {"octet nul dans le nom", exempleOu("Martin\n", std::string("Mar\0tin\n", 8)), 6,
     "le nom du client contient un octet nul"},
    {"nom de 33 octets sans la rue qui le suit",
     exempleOu("Martin\nrue", std::string(33, 'M') + "\nRue"), 6,
     "le bloc client : fin de ligne attendue"},
    {"nom de 33 octets", exempleOu("Martin\n", std::string(33, 'M') + "\n"), 6,
     "le nom du client dépasse 32 octets"},
    {"rue sans son libelle", exempleOu("rue : ", "Rue : "), 7,
     "le bloc client : « rue :  » attendu"},
    {"rue de 33 octets", exempleOu("Rue Haute", std::string(33, 'R')), 7,
     "la rue dépasse 32 octets"},
    {"coupe dans la rue", exempleCoupeApres("rue : Rue Ha"), 7,
     "le fichier s'arrête dans le bloc client"},
    {"coupe dans une rue de plus de 32 octets",
     exempleOu("Rue Haute", std::string(40, 'R')).substr(0, EXEMPLE.find("Rue Haute") + 35), 7,
     "le bloc client : « numero :  » attendu"},
    {"octet nul dans la rue", exempleOu("Rue Haute", std::string("Rue\0Haute", 9)), 7,
     "la rue contient un octet nul"},
    {"ligne client sans numero", exempleOu("numero : ", ""), 7,
     "le bloc client : « numero :  » attendu"},
    {"numero de 33 octets", exempleOu("numero : 12", "numero : " + std::string(33, '1')), 7,
     "le numéro dépasse 32 octets"},
    {"localite de 33 octets", exempleOu("Mons", std::string(33, 'L')), 7,
     "la localité dépasse 32 octets"},
    {"coupe avant le code postal", exempleCoupeApres("code postal : "), 7,
     "le fichier s'arrête dans le bloc client"},
    {"code postal a zero de tete", exempleOu("7000", "07000"), 7,
     "le code postal n'est pas un nombre tel que facture l'écrit"},
    {"code postal au-dela de 32 bits", exempleOu("7000", "-2147483649"), 7,
     "le code postal dépasse les entiers de 32 bits"},
    {"code postal en lettres", exempleOu("7000", "Mons"), 7,
     "le code postal n'est pas un nombre tel que facture l'écrit"},
    {"telephone de 12 octets", exempleOu("04 123 456", "04 123 45678"), 7,
     "le téléphone dépasse 11 octets"},
    {"email de 33 octets", exempleOu(": martin", ": " + std::string(33, 'm')), 7,
     "l'adresse email dépasse 32 octets"},
    {"octet nul dans le telephone", exempleOu("04 123 456", std::string("04\0", 3)), 7,
     "le téléphone contient un octet nul"},
    {"octet nul dans l'email", exempleOu(": martin", std::string(": mar\0tin", 10)), 7,
     "l'adresse email contient un octet nul"},
    {"email de 33 octets sans la tete du tableau qui le suit",
     exempleOu(": martin\n|", ": " + std::string(33, 'm') + "\n+"), 7,
     "la tête du tableau : fin de ligne attendue"},
    {"coupe apres la ligne client", exempleCoupeApres(": martin"), 7,
     "le fichier s'arrête dans la tête du tableau"},
    {"tete du tableau de la console",
     exempleOu(REGLE + std::string(16, ' '), REGLE + std::string(10, ' ')), 8,
     "la tête du tableau : « |-----------------------------------------------------------------"
     "----------------------------|                 » attendu"},
    {"aucune ligne d'article",
     EXEMPLE.substr(0, EXEMPLE.find("\n|                           Clavier")) +
         EXEMPLE.substr(EXEMPLE.rfind("\n|---")),
     11, "le tableau n'a aucune ligne d'article"},
    {"ligne coupee dans les blancs de la designation", exempleCoupeApres("\n|            "), 11,
     "le fichier s'arrête dans une ligne d'article"},
    {"octet nul dans la designation", exempleOu("Clavier", std::string("Cla\0ier", 7)), 11,
     "la désignation contient un octet nul"},
    {"designation avec un blanc", exempleOu("    Clavier", "Cla vier   "), 11,
     "la désignation contient un blanc"},
    {"designation courte", exempleOu("    Clavier|", "   Clavier|"), 11,
     "une ligne d'article : « | » attendu"},
    {"ligne coupee dans la designation", exempleCoupeApres("     Clav"), 11,
     "le fichier s'arrête dans une ligne d'article"},
    {"ligne coupee au milieu", exempleCoupeApres("|       25.50 Eur |   "), 11,
     "le fichier s'arrête dans une ligne d'article"},
    {"ligne coupee a son debut", exempleCoupeApres("    61.71   |"), 11,
     "le fichier s'arrête dans une ligne d'article"},
    {"designation coupee par une fin de ligne", exempleOu("        Clavier|", "Clavier\n"), 11,
     "la désignation est coupée par une fin de ligne"},
    {"prix a une decimale", exempleOu("  25.50 Eur", "   25.5 Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"prix sans chiffre avant le point", exempleOu("  25.50 Eur", "    .50 Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"prix a zero de tete", exempleOu("  25.50 Eur", " 025.50 Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"prix infini", exempleOu("  25.50 Eur", "    inf Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"prix qu'aucun flottant n'ecrit", exempleOu("       25.50 Eur", " 16777217.00 Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"prix au-dela des flottants",
     exempleOu("       25.50 Eur", "340282366920938463463374607431768211456.00 Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"montant qu'aucun double n'ecrit",
     PLEIN.substr(0, PLEIN.find("6112128.00")) + "6112129.00" +
         PLEIN.substr(PLEIN.find("6112128.00") + 10),
     11, "le montant n'est pas un nombre tel que facture l'écrit"},
    {"quantite avec un signe plus", exempleOu("             2|", "            +2|"), 11,
     "la quantité n'est pas un nombre tel que facture l'écrit"},
    {"quantite au-dela de 32 bits", exempleOu("             2|", "    2147483648|"), 11,
     "la quantité dépasse les entiers de 32 bits"},
    {"ligne coupee avant la marque", exempleCoupeApres("             2|    "), 11,
     "le fichier s'arrête dans une ligne d'article"},
    {"marque inconnue", exempleOu("|    x    |", "|    X    |"), 12,
     "la marque de réduction n'est ni « x » ni un blanc"},
    {"marque sans reduction", exempleOu("2|         |", "2|    x    |"), 11,
     "la marque de réduction ne suit pas la quantité (« x » dès 20 unités)"},
    {"reduction sans marque", exempleOu("20|    x    |", "20|         |"), 12,
     "la marque de réduction ne suit pas la quantité (« x » dès 20 unités)"},
    {"montant negatif nul mal ecrit", exempleOu("   61.71   |", "    -0.0   |"), 11,
     "le montant n'est pas un nombre tel que facture l'écrit"},
    {"montant 961.71 de 2 fois 25.50", exempleOu("|       61.71   |", "|      961.71   |"), 11,
     "le montant 961.71 ne découle pas du prix 25.50 et de la quantité 2"},
    {"montant d'un centime de trop", exempleOu("|       61.71   |", "|       61.73   |"), 11,
     "le montant 61.73 ne découle pas du prix 25.50 et de la quantité 2"},
    {"montant d'un centime de moins", exempleOu("|       61.71   |", "|       61.69   |"), 11,
     "le montant 61.69 ne découle pas du prix 25.50 et de la quantité 2"},
    {"montant de signe change", exempleOu("|       61.71   |", "|      -61.71   |"), 11,
     "le montant -61.71 ne découle pas du prix 25.50 et de la quantité 2"},
    {"prix de signe change", exempleOu("|       25.50 Eur", "|      -25.50 Eur"), 11,
     "le montant 61.71 ne découle pas du prix -25.50 et de la quantité 2"},
    {"quantite de signe changee", exempleOu("|             2|", "|            -2|"), 11,
     "le montant 61.71 ne découle pas du prix 25.50 et de la quantité -2"},
    {"montant sans la remise", exempleOu("|      217.80   |", "|      242.00   |"), 12,
     "le montant 242.00 ne découle pas du prix 10.00 et de la quantité 20"},
    {"montant nul negatif d'un prix nul",
     exempleOu("|       10.00 Eur |            20|    x    |      217.80   |",
               "|        0.00 Eur |            20|    x    |       -0.00   |"),
     12, "le montant -0.00 ne découle pas du prix 0.00 et de la quantité 20"},
    {"quatrieme ligne", exempleOu(SOURIS, SOURIS + SOURIS + SOURIS), 14,
     "une quatrième ligne d'article : une facture en compte trois au plus"},
    {"coupe apres les lignes", exempleCoupeApres("217.80   |"), 12,
     "le fichier s'arrête dans une ligne d'article"},
    {"coupe dans la regle de fin", EXEMPLE.substr(0, EXEMPLE.rfind('|') - 10), 13,
     "le fichier s'arrête dans la fin de la facture"},
    {"total absent", exempleCoupeApres("Prix totale :"), 14,
     "le fichier s'arrête dans la fin de la facture"},
    {"libelle du total change", exempleOu("Prix totale :", "Prix total :"), 14,
     "la fin de la facture : « Prix totale : » attendu"},
    {"total a deux decimales", exempleOu("279.510010", "279.51"), 14,
     "le total n'est pas un nombre tel que facture l'écrit"},
    {"total infini mal ecrit", exempleOu("279.510010", "Infinity"), 14,
     "le total n'est pas un nombre tel que facture l'écrit"},
    {"total qu'aucun flottant n'ecrit", exempleOu("279.510010", "279.510011"), 14,
     "le total n'est pas un nombre tel que facture l'écrit"},
    {"total 91.71 sous une ligne de 61.71", avecTotal(UNE_LIGNE, "91.709999"), 13,
     "le total 91.709999 ne découle pas des montants des lignes"},
    {"total d'un centime de trop", avecTotal(UNE_LIGNE, "61.720001"), 13,
     "le total 61.720001 ne découle pas des montants des lignes"},
    {"total d'un centime de moins", avecTotal(UNE_LIGNE, "61.700001"), 13,
     "le total 61.700001 ne découle pas des montants des lignes"},
    {"total de deux centimes de trop sous deux lignes", exempleOu("279.510010", "279.529999"), 14,
     "le total 279.529999 ne découle pas des montants des lignes"},
    {"total de deux centimes de moins sous deux lignes", exempleOu("279.510010", "279.489990"), 14,
     "le total 279.489990 ne découle pas des montants des lignes"},
    {"total de signe change", exempleOu("279.510010", "-279.510010"), 14,
     "le total -279.510010 ne découle pas des montants des lignes"},
    {"total infini sous de petits montants", exempleOu("279.510010", "inf"), 14,
     "le total inf ne découle pas des montants des lignes"},
    {"total infini negatif sous de petits montants", exempleOu("279.510010", "-inf"), 14,
     "le total -inf ne découle pas des montants des lignes"},
    {"total nan sous de petits montants", exempleOu("279.510010", "nan"), 14,
     "le total nan ne découle pas des montants des lignes"},
    {"total nan negatif sous de petits montants", exempleOu("279.510010", "-nan"), 14,
     "le total -nan ne découle pas des montants des lignes"},
    {"total fini sous un montant au-dela des flottants",
     avecTotal(PLEIN, "340282346638528859811704183484516925440.000000"), 13,
     "le total 340282346638528859811704183484516925440.000000 ne découle pas des montants des "
     "lignes"},
    {"total fini negatif sous un montant negatif au-dela des flottants",
     avecTotal(VIDE, "-340282346638528859811704183484516925440.000000"), 13,
     "le total -340282346638528859811704183484516925440.000000 ne découle pas des montants des "
     "lignes"},
    {"total infini negatif sous un montant au-dela des flottants", avecTotal(PLEIN, "-inf"), 13,
     "le total -inf ne découle pas des montants des lignes"},
    {"total infini sous un montant negatif au-dela des flottants", avecTotal(VIDE, "inf"), 13,
     "le total inf ne découle pas des montants des lignes"},
    {"total infini sous FLT_MAX moins un montant",
     avecTotal(factureDe({article("Bande", PRES_DU_DEBORDEMENT, 1), article("Moins", -1e30f, 1)}),
               "inf"),
     14, "le total inf ne découle pas des montants des lignes"},
    {"total infini negatif sous -FLT_MAX plus un montant",
     avecTotal(factureDe({article("Bande", -PRES_DU_DEBORDEMENT, 1), article("Plus", 1e30f, 1)}),
               "-inf"),
     14, "le total -inf ne découle pas des montants des lignes"},
    {"total FLT_MAX sous un montant juste au-dela du debordement",
     avecTotal(factureDe({article("Juste", JUSTE_AU_DELA, 3)}),
               "340282346638528859811704183484516925440.000000"),
     13,
     "le total 340282346638528859811704183484516925440.000000 ne découle pas des montants des "
     "lignes"},
    {"total -FLT_MAX sous un montant juste en deca du debordement negatif",
     avecTotal(factureDe({article("Juste", -JUSTE_AU_DELA, 3)}),
               "-340282346638528859811704183484516925440.000000"),
     13,
     "le total -340282346638528859811704183484516925440.000000 ne découle pas des montants des "
     "lignes"},
    {"total infini negatif sous un total infini qu'un montant negatif ne ramene pas",
     avecTotal(PLEIN_PUIS_VIDE, "-inf"), 14,
     "le total -inf ne découle pas des montants des lignes"},
    {"total negatif sous un montant nul", avecTotal(RIEN, "-0.004000"), 13,
     "le total -0.004000 ne découle pas des montants des lignes"},
    {"total nan sous des montants de signes contraires au-dela des flottants",
     avecTotal(PLEIN_PUIS_VIDE, "-nan"), 14,
     "le total -nan ne découle pas des montants des lignes"},
    {"fin de ligne apres le total", EXEMPLE + "\n", 14, "des octets suivent le total"},
    {"un second document", EXEMPLE + EXEMPLE, 14, "des octets suivent le total"},
};

// An empty fixture, there only to carry the parameter: each entry of the table runs as a test of
// its own, and one failure does not hide the others.
class Refus : public testing::TestWithParam<CasRefus> {};

// The bytes go straight to the reader, with no file on disk. The test asks for a refusal, then for
// its place, then for its wording.
TEST_P(Refus, ligneEtMessageExacts) {
    const CasRefus &cas = GetParam();
    // Only there to receive what is read; its content after a refusal is not checked, so these
    // tests promise nothing about it.
    FactureLue lue = {};
    const std::optional<ErreurLecture> erreur = lireFacture(cas.octets, &lue);
    // An assertion that ends the test, since the next lines look inside the optional, which is
    // undefined when it is empty. A file wrongly accepted therefore fails here.
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(cas.ligne, erreur->ligne);
    EXPECT_EQ(cas.message, erreur->message);
}

// Ties the table to the fixture; a new entry in the table needs no other change to be run.
INSTANCIER_TABLE(Refuses, Refus, REFUS);

} // namespace
