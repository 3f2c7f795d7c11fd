// Client entry: the prompts in their order, the limits of each text, and
// each failure with its message after exactly the prompts that came before.
#include "entry/entry.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/client_record.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// In this file DATE is the failure message; the prompt for the birthday goes by INVITE_DATE.
const std::string &INVITE_DATE = dialogue::DATE;

const std::string &ADRESSE = dialogue::ECHEC_ADRESSE;
const std::string &CONTACT = dialogue::ECHEC_CONTACT;
const std::string &NETTOYAGE = dialogue::ECHEC_NETTOYAGE;
const std::string &DATE = dialogue::ECHEC_DATE;

// Joins the first n client prompts in the order they are asked. The tables go up to 8, the
// birthday prompt; a larger n would need more entries in INVITES_CLIENT.
std::string invites(int n) {
    std::string texte;
    for (int i = 0; i < n; i++) {
        texte += dialogue::INVITES_CLIENT[i];
    }
    return texte;
}

// Answers the first five prompts in order, the client's name coming after the postal code.
// CONTACT_OK answers the next two, which leaves only the birthday.
const std::string ADRESSE_OK = "Rue Haute\n12\nMons\n7000\nMartin\n";
const std::string CONTACT_OK = "04 123 456\nmartin\n";

struct Echec {
    const char *nom;
    std::string entree;
    int invites; // prompts written before the failure
    // Also holds the repeated date prompt when a birthday was refused, since invites counts the
    // first asking alone.
    std::string message;
};

// The number of prompts tells when a fault is noticed. A bad postal code stops the entry at its
// own prompt, the fourth. A street of 33 bytes is reported only after the name has been read, at
// five prompts, and a telephone of 12 bytes only after the email, at seven. A name cut off by the
// end of input, "Mart", gets the NETTOYAGE message, while no name at all gets ADRESSE.
const Echec ECHECS[] = {
    {"entree vide", "", 1, ADRESSE},
    {"fin apres la rue", "Rue Haute\n", 2, ADRESSE},
    {"fin apres la localite", "Rue Haute\n12\nMons\n", 5, ADRESSE},
    {"code postal en lettres", "Rue Haute\n12\nMons\nMons\nMartin\n", 4, ADRESSE},
    {"code postal signe seul", "Rue Haute\n12\nMons\n-\nMartin\n", 4, ADRESSE},
    {"code postal hors limites", "Rue Haute\n12\nMons\n99999999999\nMartin\n", 4, ADRESSE},
    {"code postal du minimum et un chiffre", "Rue Haute\n12\nMons\n-21474836480\nMartin\n", 4,
     ADRESSE},
    {"code postal du maximum et un chiffre", "Rue Haute\n12\nMons\n21474836470\nMartin\n", 4,
     ADRESSE},
    {"fin au nom", "Rue Haute\n12\nMons\n7000\n", 5, ADRESSE},
    {"rue de 33 octets", std::string(33, 'r') + "\n12\nMons\n7000\nMartin\n", 5, NETTOYAGE},
    {"nom de 33 octets", "Rue Haute\n12\nMons\n7000\n" + std::string(33, 'n') + "\n", 5, NETTOYAGE},
    {"fin dans le nom", "Rue Haute\n12\nMons\n7000\nMart", 5, NETTOYAGE},
    {"fin au telephone", ADRESSE_OK, 6, CONTACT},
    {"fin a l'adresse email", ADRESSE_OK + "04 123 456\n", 7, CONTACT},
    {"telephone de 12 octets", ADRESSE_OK + "012345678901\nmartin\n", 7, NETTOYAGE},
    {"fin a l'anniversaire", ADRESSE_OK + CONTACT_OK, 8, DATE},
    {"fin apres un anniversaire refuse", ADRESSE_OK + CONTACT_OK + "31/06/1990\n", 8,
     INVITE_DATE + DATE},
};

class EchecClient : public testing::TestWithParam<Echec> {};

TEST_P(EchecClient, messageApresSesInvites) {
    const Echec &cas = GetParam();
    Client client = {};
    Passage p = passer(cas.entree, [&](Console *c) { encoderClient(c, &client); });
    EXPECT_TRUE(p.termine);
    EXPECT_EQ(p.statut, -1);
    EXPECT_OCTETS(invites(cas.invites) + cas.message, p.sortie);
}

INSTANCIER_TABLE(Entrees, EchecClient, ECHECS);

struct Reussite {
    const char *nom;
    std::string entree;
    Client attendu;
    // Each refused date adds one more date prompt to the eight of a plain run.
    int datesRefusees;
};

// The longest texts accepted: 32 bytes here and 11 for the telephone, one byte less than in the
// rows of ECHECS that fail.
const std::string R32(32, 'r');
const std::string N32(32, 'n');
const std::string T11 = "01234567890";

// An empty line is an empty text, but blank lines before the postal code are skipped, as that read
// looks for a number. "1000 Centre" gives 1000 and its last word does not become the name; "0400"
// is read in decimal and gives 400. Blanks around a text are kept as typed.
const Reussite REUSSITES[] = {
    {"client complet", ADRESSE_OK + CONTACT_OK + "01/01/1980\n",
     client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", {1, 1, 1980}), 0},
    {"limites exactes",
     R32 + "\n" + R32 + "\n" + R32 + "\n7000\n" + N32 + "\n" + T11 + "\n" + R32 + "\n1/1/1\n",
     client(N32.c_str(), R32.c_str(), R32.c_str(), R32.c_str(), 7000, T11.c_str(), R32.c_str(),
            {1, 1, 1}),
     0},
    {"code postal suivi d'un mot",
     "Rue\n1\nBruxelles\n1000 Centre\nDupont\n" + CONTACT_OK + "1/1/1\n",
     client("Dupont", "Rue", "1", "Bruxelles", 1000, "04 123 456", "martin", {1, 1, 1}), 0},
    {"lignes vides au code postal", "Rue\n1\nLiege\n\n  \n0400\nDupont\n" + CONTACT_OK + "1/1/1\n",
     client("Dupont", "Rue", "1", "Liege", 400, "04 123 456", "martin", {1, 1, 1}), 0},
    {"code postal negatif", "Rue\n1\nLiege\n-7\nDupont\n" + CONTACT_OK + "1/1/1\n",
     client("Dupont", "Rue", "1", "Liege", -7, "04 123 456", "martin", {1, 1, 1}), 0},
    {"textes vides", "\n\n\n7000\n\n\n\n1/1/1\n", client("", "", "", "", 7000, "", "", {1, 1, 1}),
     0},
    {"blancs gardes", "  Rue  \n 1 \n Mons\n7000\nJean Martin \n 04 \nm@x \n1/1/1\n",
     client("Jean Martin ", "  Rue  ", " 1 ", " Mons", 7000, " 04 ", "m@x ", {1, 1, 1}), 0},
    {"anniversaire refuse puis valide", ADRESSE_OK + CONTACT_OK + "31/06/1990\n30/06/1990\n",
     client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", {30, 6, 1990}), 1},
};

class ReussiteClient : public testing::TestWithParam<Reussite> {};

TEST_P(ReussiteClient, champsCommeTapes) {
    const Reussite &cas = GetParam();
    Client lu = {};
    Passage p = passer(cas.entree, [&](Console *c) { encoderClient(c, &lu); });
    // Fatal, because a run that ended early may leave the record half filled; the output is
    // printed to show at which prompt it stopped.
    ASSERT_FALSE(p.termine) << echapper(p.sortie);
    std::string attendu = invites(8);
    // With one refused date the expected output has nine prompts, the last two of them the same.
    for (int i = 0; i < cas.datesRefusees; i++) {
        attendu += INVITE_DATE;
    }
    EXPECT_OCTETS(attendu, p.sortie);
    const Client &a = cas.attendu;
    EXPECT_OCTETS(a.rue, lu.rue);
    EXPECT_OCTETS(a.numero, lu.numero);
    EXPECT_OCTETS(a.localite, lu.localite);
    EXPECT_EQ(a.codePostal, lu.codePostal);
    EXPECT_OCTETS(a.nom, lu.nom);
    EXPECT_OCTETS(a.telephone, lu.telephone);
    EXPECT_OCTETS(a.email, lu.email);
    EXPECT_EQ(a.anniversaire.jour, lu.anniversaire.jour);
    EXPECT_EQ(a.anniversaire.mois, lu.anniversaire.mois);
    EXPECT_EQ(a.anniversaire.annee, lu.anniversaire.annee);
}

INSTANCIER_TABLE(Entrees, ReussiteClient, REUSSITES);

} // namespace
