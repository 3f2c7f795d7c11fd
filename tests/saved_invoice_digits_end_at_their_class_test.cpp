// The bytes on either side of the digits, '/' just before '0' and ':'
// just after '9', are no digits to the reader: a number of a saved
// invoice that holds one is refused at its line, with what is wrong
// there, as any other byte would be.
#include "savedinvoice/saved_invoice.hpp"

#include "support/case_name.hpp"
#include "support/corpus.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string EXEMPLE = attenduDuCorpus("two_articles.fichier");

// The example with its one `avant` replaced.
std::string exempleAvec(const std::string &avant, const std::string &apres) {
    std::string octets = EXEMPLE;
    EXPECT_EQ(octets.find(avant), octets.rfind(avant)) << avant;
    return octets.replace(octets.find(avant), avant.size(), apres);
}

struct CasChiffres {
    const char *nom;
    std::string octets;
    int ligne;
    std::string message;
};

// What stands after a number is the next literal the reader expects, or
// the end of the cell: the number stops there, and is refused whole.
const CasChiffres CAS[] = {
    {"deux points dans une quantite", exempleAvec("|             2|", "|            2:|"), 11,
     "la quantité n'est pas un nombre tel que facture l'écrit"},
    {"barre dans une quantite", exempleAvec("|             2|", "|            2/|"), 11,
     "la quantité n'est pas un nombre tel que facture l'écrit"},
    {"deux points dans un prix", exempleAvec("25.50 Eur", "25.5: Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"barre dans un prix", exempleAvec("25.50 Eur", "25./0 Eur"), 11,
     "le prix unitaire n'est pas un nombre tel que facture l'écrit"},
    {"deux points dans le code postal", exempleAvec(": 7000num", ": 700:num"), 7,
     "le bloc client : « numéro de tél. :  » attendu"},
    {"barre dans le code postal", exempleAvec(": 7000num", ": 70/0num"), 7,
     "le bloc client : « numéro de tél. :  » attendu"},
    {"deux points dans le total", exempleAvec(":279.510010", ":279.51001:"), 14,
     "le total n'est pas un nombre tel que facture l'écrit"},
};

class ChiffresDUneFacture : public testing::TestWithParam<CasChiffres> {};

TEST_P(ChiffresDUneFacture, RefusALaLigneAvecSonMessage) {
    FactureLue lue = {};
    const std::optional<ErreurLecture> erreur = lireFacture(GetParam().octets, &lue);
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(GetParam().ligne, erreur->ligne);
    EXPECT_EQ(GetParam().message, erreur->message);
}

INSTANCIER_TABLE(Refuses, ChiffresDUneFacture, CAS);

} // namespace
