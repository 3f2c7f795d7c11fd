// What is not a saved invoice is refused, with the line of the file where
// it stops being one and what is wrong there: each case is the worked
// example's file with one change, or another kind of file.
#include "pdf/saved_invoice.hpp"

#include "support/case_name.hpp"
#include "support/corpus.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds altered copies of one saved invoice to lireFacture and checks the line number and the
// wording of each refusal. EXEMPLE holds the file's bytes; exempleOu swaps one passage of it and
// exempleCoupeApres cuts it short, and their results fill the REFUS table along with a few
// hand-made texts. The parameterised test then runs once for each row. These constants are
// initialised in the order they are written, so EXEMPLE, REGLE and SOURIS must stay above REFUS,
// which is built from them.
const std::string EXEMPLE = attenduDuCorpus("two_articles.fichier");

// The example with its first `avant` replaced; a text that says so when
// the example does not hold it, which no case expects.
std::string exempleOu(const std::string &avant, const std::string &apres) {
    std::string octets = EXEMPLE;
    // Only the first occurrence changes, so avant must be long enough to land on the intended
    // field: "20|    x    |" reaches the mark of the second article, where "|    x    |" preceded
    // by "2|" would not.
    const size_t ici = octets.find(avant);
    return ici == std::string::npos ? "not in the example: " + avant
                                    : octets.replace(ici, avant.size(), apres);
}

// The example cut after its first `jusque`.
std::string exempleCoupeApres(const std::string &jusque) {
    // jusque must occur in the example. Its size is added so that the cut falls just after it:
    // "rue : Rue Ha" leaves a file whose last bytes are "Ha".
    return EXEMPLE.substr(0, EXEMPLE.find(jusque) + jusque.size());
}

const std::string REGLE = "|-----------------------------------------------------------------"
                          "----------------------------|";
const std::string SOURIS =
    "\n|                            Souris|       10.00 Eur |            20|    x    |      "
    "217.80   |";

// One refused file and the exact refusal it must get.
struct CasRefus {
    const char *nom;
    // A std::string and not a C string, because some rows hold a null byte; those rows build their
    // text with an explicit length, as in std::string("Rue\0Haute", 9), which would otherwise stop
    // at "Rue".
    std::string octets;
    int ligne;
    const char *message;
};

const CasRefus REFUS[] = {
    {"fichier vide", "", 1, "le fichier est vide"},
    {"autre fichier", "#!/bin/sh\necho\n", 1, "l'en-tête de la facture : « Ombrelune » attendu"},
    {"dialogue", dialogueDuCorpus("two_articles"), 1,
     "l'en-tête de la facture : « Ombrelune » attendu"},
    {"fins de ligne crlf", exempleOu("Ombrelune\n", "Ombrelune\r\n"), 1,
     "l'en-tête de la facture : fin de ligne attendue"},
    {"adresse de la firme changee", exempleOu("Saules 9", "Saules 11"), 2,
     "l'en-tête de la facture : « Chemin des Saules 9, 6990 Brumeval » attendu"},
    {"coupe dans l'en-tete", EXEMPLE.substr(0, 30), 2,
     "le fichier s'arrête dans l'en-tête de la facture"},
    {"jour sans son zero", exempleOu("05/03", "5/03"), 5,
     "le jour n'est pas un nombre tel que facture l'écrit"},
    {"mois a trois chiffres", exempleOu("05/03", "05/003"), 5,
     "le mois n'est pas un nombre tel que facture l'écrit"},
    {"annee au-dela de 32 bits", exempleOu("/2015", "/2147483648"), 5,
     "l'année dépasse les entiers de 32 bits"},
    {"nom de 33 octets", exempleOu("Martin\n", std::string(33, 'M') + "\n"), 6,
     "le nom du client dépasse 32 octets"},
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
    {"quantite avec un signe plus", exempleOu("             2|", "            +2|"), 11,
     "la quantité n'est pas un nombre tel que facture l'écrit"},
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
    {"quatrieme ligne", exempleOu(SOURIS, SOURIS + SOURIS + SOURIS), 14,
     "une quatrième ligne d'article : une facture en compte trois au plus"},
    {"coupe apres les lignes", exempleCoupeApres("217.80   |"), 12,
     "le fichier s'arrête dans une ligne d'article"},
    {"coupe dans la regle de fin", EXEMPLE.substr(0, EXEMPLE.rfind('|') - 10), 13,
     "le fichier s'arrête dans la fin de la facture"},
    {"total absent", exempleCoupeApres("Prix totale :"), 14,
     "le fichier s'arrête dans la fin de la facture"},
    {"total a deux decimales", exempleOu("279.510010", "279.51"), 14,
     "le total n'est pas un nombre tel que facture l'écrit"},
    {"total infini mal ecrit", exempleOu("279.510010", "Infinity"), 14,
     "le total n'est pas un nombre tel que facture l'écrit"},
    {"fin de ligne apres le total", EXEMPLE + "\n", 14, "des octets suivent le total"},
    {"un second document", EXEMPLE + EXEMPLE, 14, "des octets suivent le total"},
};

// Has no set-up of its own; TEST_P needs a class that carries the row type.
class Refus : public testing::TestWithParam<CasRefus> {};

TEST_P(Refus, ligneEtMessageExacts) {
    const CasRefus &cas = GetParam();
    // Receives whatever is read before the refusal; its content is not checked here.
    FactureLue lue = {};
    const std::optional<ErreurLecture> erreur = lireFacture(cas.octets, &lue);
    // An empty result means the bytes were accepted. The test must stop there, since the checks
    // below dereference the error.
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(cas.ligne, erreur->ligne);
    EXPECT_EQ(cas.message, erreur->message);
}

// Test names come from nom with punctuation turned into underscores, so two rows must still differ
// after that: GoogleTest rejects duplicate names.
INSTANCIER_TABLE(Refuses, Refus, REFUS);

} // namespace
