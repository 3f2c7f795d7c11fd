// Reading a saved invoice back: every invoice file the program's tests
// write is read, and writing what was read gives the file's bytes again;
// the fields read are the ones typed; a client line that can be split in
// more than one way follows the reader's one rule.
#include "savedinvoice/saved_invoice.hpp"

#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/client_record.hpp"
#include "support/corpus.hpp"
#include "support/isolated_run.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

namespace {

// Reads the bytes, which must be an invoice, and writes them back.
FactureLue relire(const std::string &octets) {
    // Value-initialised, so the fields that callers compare are defined even when the read fails
    // partway.
    FactureLue lue = {};
    const std::optional<ErreurLecture> erreur = lireFacture(octets, &lue);
    // A failed read doesn't stop the function: the failure is recorded, then the write-back and
    // the caller's comparisons still run. The message is evaluated only on failure, so erreur is
    // dereferenced only when it holds an error.
    EXPECT_FALSE(erreur.has_value()) << "line " << erreur->ligne << ": " << erreur->message;
    // Comparing bytes catches what field checks miss: a separator, a space or a number format lost
    // in reading would change the rewritten file.
    EXPECT_OCTETS(octets, ecrireFactureLue(&lue));
    return lue;
}

// The client as the reader should give it back. The postal code becomes text because ClientLu
// keeps it as written: 7000 gives "7000" and INT32_MIN gives "-2147483648". The birthday has no
// counterpart in ClientLu and is left out. The values are positional, so their order must stay
// that of ClientLu's fields.
ClientLu commeTape(const Client &c) {
    return {c.nom, c.rue, c.numero, c.localite, std::to_string(c.codePostal), c.telephone, c.email};
}

// Fields are compared as bytes because the cases put control characters and broken UTF-8 in them.
void attendreClient(const ClientLu &attendu, const ClientLu &lu) {
    EXPECT_OCTETS(attendu.nom, lu.nom);
    EXPECT_OCTETS(attendu.rue, lu.rue);
    EXPECT_OCTETS(attendu.numero, lu.numero);
    EXPECT_OCTETS(attendu.localite, lu.localite);
    EXPECT_OCTETS(attendu.codePostal, lu.codePostal);
    EXPECT_OCTETS(attendu.telephone, lu.telephone);
    EXPECT_OCTETS(attendu.email, lu.email);
}

// These values must stay those of the client in two_articles.fichier, which the first test
// compares with them.
const Client MARTIN =
    client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", {14, 7, 1980});

TEST(RelectureFacture, ExempleChampParChamp) {
    const FactureLue lue = relire(attenduDuCorpus("two_articles.fichier"));
    EXPECT_EQ(5, lue.jour);
    EXPECT_EQ(3, lue.mois);
    EXPECT_EQ(2015, lue.annee);
    attendreClient(commeTape(MARTIN), lue.client);
    ASSERT_EQ(2u, lue.lignes.size());
    // Amounts are expected as text, as they stand in the file. 25.50 times 2 is 51.00, and 51.00
    // times 1.21 is 61.71. For the second line, 200.00 less a tenth is 180.00, and 180.00 times
    // 1.21 is 217.80, hence its true flag.
    const LigneLue attendues[] = {{"Clavier", "25.50", "2", false, "61.71"},
                                  {"Souris", "10.00", "20", true, "217.80"}};
    // The size assertion above must come first, since it is what keeps these indices in range.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(attendues[i].designation, lue.lignes[i].designation);
        EXPECT_EQ(attendues[i].prixHTVA, lue.lignes[i].prixHTVA);
        EXPECT_EQ(attendues[i].quantite, lue.lignes[i].quantite);
        EXPECT_EQ(attendues[i].reduite, lue.lignes[i].reduite);
        EXPECT_EQ(attendues[i].montant, lue.lignes[i].montant);
    }
    // 279.51 has no exact float: the nearest one prints as 279.510010 with six decimals, and the
    // reader has to keep those digits rather than round them.
    EXPECT_EQ("279.510010", lue.total);
}

TEST(RelectureFacture, ChaqueFichierAttenduDuCorpus) {
    const std::vector<std::string> noms = fichiersAttendusDuCorpus();
    // With an empty list the loop would pass without reading a single file.
    ASSERT_FALSE(noms.empty());
    for (const std::string &nom : noms) {
        SCOPED_TRACE(nom);
        relire(attenduDuCorpus(nom));
    }
}

// The runs of the corpus dialogues in process: every invoice file a run
// leaves whole.
TEST(RelectureFacture, ChaqueFichierDesDialoguesDuCorpus) {
    int relus = 0;
    for (const std::string &nom : dialoguesDuCorpus()) {
        SCOPED_TRACE(nom);
        const IssueFacturation issue = facturerIsolement(dialogueDuCorpus(nom), 0);
        // Runs that end with another status are skipped, as they leave no whole invoice to read.
        if (issue.statut == 0) {
            ASSERT_EQ(1u, issue.laisses.size());
            relire(issue.laisses[0].contenu);
            relus++;
        }
    }
    // Without this floor the test would still pass if the runs stopped succeeding and nothing was
    // read back.
    EXPECT_GE(relus, 8);
}

// 32 bytes, 26 letters and 6 digits, for the full fields of the "champs pleins" case.
const std::string D32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string T11 = "04 123 4567";
// 34 bytes for a full designation. It is built from D32, and BORDS from all three strings, so they
// must stay defined in this order: initialisation within a file follows it.
const std::string D34 = D32 + "67";

struct CasBord {
    const char *nom;
    Date date;
    Client client;
    std::vector<Article> articles;
};

// Records at the edges of what facture writes: each is written by the
// render, read back field for field as typed, and written back.
const CasBord BORDS[] = {
    {"annee zero", {1, 1, 0}, MARTIN, {article("Cahier", 1.00f, 1)}},
    {"annee negative", {29, 2, -4}, MARTIN, {article("Cahier", 1.00f, 1)}},
    {"annee apres 9999", {31, 12, 10000}, MARTIN, {article("Cahier", 1.00f, 1)}},
    {"annee la plus basse", {1, 1, INT32_MIN}, MARTIN, {article("Cahier", 1.00f, 1)}},
    {"annee la plus haute", {1, 1, INT32_MAX}, MARTIN, {article("Cahier", 1.00f, 1)}},
    {"29 fevrier d'une annee bissextile d'un chiffre",
     {29, 2, 4},
     MARTIN,
     {article("Cahier", 1.00f, 1)}},
    {"champs pleins",
     {5, 3, 2015},
     client(D32.c_str(), D32.c_str(), D32.c_str(), D32.c_str(), INT32_MIN, T11.c_str(), D32.c_str(),
            {1, 1, 1980}),
     {article(D34.c_str(), 1.00f, 1)}},
    {"champs vides",
     {5, 3, 2015},
     client("", "", "", "", 0, "", "", {1, 1, 1980}),
     {article("", 0.00f, 0)}},
    {"libelles dans les champs, lus comme tapes",
     {5, 3, 2015},
     client("Client : rue : ", "rue : ", "Anumero : Bnumero : C", "localité : ", INT32_MAX,
            "adresse ema", "adresse email : numéro de tél.", {1, 1, 1980}),
     {article("|", 1.00f, 1)}},
    {"octets de controle",
     {5, 3, 2015},
     client("\x01\x1f", "\r\t\x1b\x7f", "\x0b\x0c", " ", -1, "\r", "\x7f", {1, 1, 1980}),
     {article("\x01\x7f\x1b", 1.00f, 1)}},
    {"utf8 invalide",
     {5, 3, 2015},
     client("\xff\xfe", "\xc3", "\xe2\x82", "\xed\xa0\x80", 1, "\xc0\xaf", "\xf4\x90\x80\x80",
            {1, 1, 1980}),
     {article("\xc3\x28", 1.00f, 1), article("Caf\xc3\xa9", 1.00f, 1)}},
    {"barres et tirets dans les designations",
     {5, 3, 2015},
     MARTIN,
     {article("||||||||||||||||||||||||||||||||||", 1.00f, 1),
      article("----------------------------------", 1.00f, 1), article("a|b", 1.00f, 1)}},
    {"prix enormes et negatifs",
     {5, 3, 2015},
     MARTIN,
     {article("Plein", FLT_MAX, INT32_MAX), article("Vide", -FLT_MAX, INT32_MIN),
      article("Rien", -0.001f, 1)}},
    {"quantites extremes",
     {5, 3, 2015},
     MARTIN,
     {article("Haut", 1.00f, INT32_MAX), article("Bas", 1.00f, INT32_MIN),
      article("Seuil", 1.00f, 20)}},
    {"total infini", {5, 3, 2015}, MARTIN, {article("Plein", FLT_MAX, 1)}},
    {"total infini negatif", {5, 3, 2015}, MARTIN, {article("Vide", -FLT_MAX, 2)}},
    {"total negatif nul", {5, 3, 2015}, MARTIN, {article("Rien", -0.0000001f, 1)}},
};

class Bord : public testing::TestWithParam<CasBord> {};

TEST_P(Bord, relueCommeTapeeEtReecriteALOctet) {
    const CasBord &cas = GetParam();
    // A modifiable copy, because the case is const. Facture is given a pointer and a count, so the
    // vector must outlive the rendering below.
    std::vector<Article> articles = cas.articles;
    const Facture facture = {cas.client, {articles.data(), static_cast<uint32_t>(articles.size())}};
    const FactureLue lue = relire(ecritEnFichier(&cas.date, &facture));
    EXPECT_EQ(cas.date.jour, lue.jour);
    EXPECT_EQ(cas.date.mois, lue.mois);
    EXPECT_EQ(cas.date.annee, lue.annee);
    attendreClient(commeTape(cas.client), lue.client);
    ASSERT_EQ(articles.size(), lue.lignes.size());
    // Price, reduction and amount are not compared one by one: relire's byte comparison covers
    // them, huge and negative values included.
    for (size_t i = 0; i < articles.size(); ++i) {
        EXPECT_OCTETS(articles[i].nom, lue.lignes[i].designation);
        EXPECT_EQ(std::to_string(articles[i].quantite), lue.lignes[i].quantite);
    }
}

INSTANCIER_TABLE(Bords, Bord, BORDS);

// Rounded to float, 1.21 times this price is FLT_MAX, 1.4e30 short of the
// halfway point to 2^128 past which a sum is an infinity.
constexpr float PRES_DU_DEBORDEMENT = 281225081039915315758116622446962409472.0f;

// The totals that are no number, the zero of either sign and the edges of
// the floats, each under the rows that give it: an amount past FLT_MAX
// that still rounds to it, one just past the halfway point to 2^128, and
// a total of FLT_MAX that a second amount, 2^103 less about 2^73, takes
// past that point only once their sum is rounded to double, and a third
// leaves infinite.
TEST(RelectureFacture, TotauxNonFinisEtNulsDesLignesQuiLesDonnent) {
    const struct {
        std::vector<Article> articles;
        const char *total;
    } cas[] = {
        {{article("Plein", FLT_MAX, 1)}, "inf"},
        {{article("Vide", -FLT_MAX, 2)}, "-inf"},
        {{article("Bande", PRES_DU_DEBORDEMENT, 1)},
         "340282346638528859811704183484516925440.000000"},
        {{article("Bande", -PRES_DU_DEBORDEMENT, 1)},
         "-340282346638528859811704183484516925440.000000"},
        {{article("Juste", 93741697060373372527983944806862684160.0f, 3)}, "inf"},
        {{article("Juste", -93741697060373372527983944806862684160.0f, 3)}, "-inf"},
        {{article("Bande", PRES_DU_DEBORDEMENT, 1),
          article("Appoint", 493009469529675242649929383936.0f, 17), article("Rien", 0.001f, 1)},
         "inf"},
        {{article("Bande", -PRES_DU_DEBORDEMENT, 1),
          article("Appoint", -493009469529675242649929383936.0f, 17), article("Rien", 0.001f, 1)},
         "-inf"},
        {{article("Rien", -0.0000001f, 1)}, "-0.000000"},
        {{article("Rien", 0.0f, 1)}, "0.000000"}};
    const Date date = {5, 3, 2015};
    for (const auto &[tapes, total] : cas) {
        SCOPED_TRACE(total);
        std::vector<Article> articles = tapes;
        const Facture facture = {MARTIN, {articles.data(), static_cast<uint32_t>(articles.size())}};
        EXPECT_EQ(total, relire(ecritEnFichier(&date, &facture)).total);
    }
}

// What was typed and what is read are kept apart because they may differ. Street "Anumero : B"
// with number "C" is written as "Anumero : Bnumero : C" after the street's label; the first label
// ends the street, giving "A" and "Bnumero : C".
struct CasDecoupe {
    const char *nom;
    Client tape;
    ClientLu lu;
};

// The client line that reads more than one way: each field ends at the
// earliest label that leaves a reading of the rest, within the
// capacities and with the postal code a number as %d writes it.
const CasDecoupe DECOUPES[] = {
    {"rue tenant le libelle du numero : le premier libelle l'emporte",
     client("N", "Anumero : B", "C", "L", 1, "T", "E", {1, 1, 1980}),
     {"N", "A", "Bnumero : C", "L", "1", "T", "E"}},
    {"numero trop long sinon : le libelle suivant",
     client("N", "Anumero : B", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", "L", 1, "T", "E", {1, 1, 1980}),
     {"N", "Anumero : B", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", "L", "1", "T", "E"}},
    {"numero tenant le libelle de la localite",
     client("N", "R", "1localité : X", "Y", 1, "T", "E", {1, 1, 1980}),
     {"N", "R", "1", "Xlocalité : Y", "1", "T", "E"}},
    {"localite tenant un code postal : le nombre doit etre suivi du telephone",
     client("N", "R", "1", "Xcode postal : 5", 7000, "T", "E", {1, 1, 1980}),
     {"N", "R", "1", "Xcode postal : 5", "7000", "T", "E"}},
    {"telephone et email tenant les libelles qui les suivent",
     client("N", "R", "1", "L", 1, "adresse", "adresse email : x", {1, 1, 1980}),
     {"N", "R", "1", "L", "1", "adresse", "adresse email : x"}},
};

class Decoupe : public testing::TestWithParam<CasDecoupe> {};

// Fields may shift from one to the next, yet relire still requires the same bytes: both splits
// join into the same line. The date and the article are fixed, since only the client line is
// ambiguous.
TEST_P(Decoupe, uneSeuleLectureSansPerdreUnOctet) {
    const CasDecoupe &cas = GetParam();
    const Date date = {5, 3, 2015};
    Article articles[] = {article("Cahier", 1.00f, 1)};
    const Facture facture = {cas.tape, {articles, 1}};
    attendreClient(cas.lu, relire(ecritEnFichier(&date, &facture)).client);
}

INSTANCIER_TABLE(Decoupes, Decoupe, DECOUPES);

} // namespace
