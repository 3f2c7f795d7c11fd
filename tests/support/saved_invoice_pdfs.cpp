/*
 * Builds a table of test invoices and carries any one of them through to its PDF. The table holds
 * typed dialogues, not finished files: facturesDEssai gathers them from the corpus and from the
 * builders below. For one row, produire has the dialogue saved as an invoice, lays that file in a
 * fresh folder, enters it in the ledger if the row has one, then runs facture-pdf there. Of a
 * row's mentions only the first, the entry's number, is checked here; the others travel with the
 * row for its caller.
 */
#include "support/saved_invoice_pdfs.hpp"

#include "support/corpus.hpp"
#include "support/dialogue.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// These strings are built at start-up, so facturesDEssai must not be called from another file's
// static initialiser, which may run before them.
const std::string W32(32, 'W');
const std::string W34(34, 'W');
// Thirty-two bytes that would each break a line: N and a separator, eight
// times.
std::string huitFois(const std::string &motif) {
    std::string texte;
    for (int i = 0; i < 8; ++i) {
        texte += motif;
    }
    return texte;
}
// U+2028 takes three bytes in UTF-8, so N and the separator make 4, and eight of them fill the
// same 32 bytes as W32; U+2029 gives the same count.
const std::string LIGNES = huitFois("N\u2028");
const std::string PARAGRAPHES = huitFois("N\u2029");
// The largest finite single-precision value, written out in its 39 digits.
constexpr char FLOTTANT_MAXIMAL[] = "340282346638528859811704183484516925440";

// The widest invoice facture can write.
std::string dialogueLePlusLarge() {
    return dialogueDe({"31/12/123456", W32, W32, W32, "-2147483648", W32, std::string(11, 'W'), W32,
                       "01/01/1980"},
                      {{W34, FLOTTANT_MAXIMAL, "-2147483648"},
                       {W34, FLOTTANT_MAXIMAL, "2147483647"},
                       {W34, std::string("-") + FLOTTANT_MAXIMAL, "20"}});
}

// The example of the firm's manual: a bicycle sold to Martin.
std::string dialogueDeLExemple() {
    return dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin", "04 123 456",
                       "martin", "01/01/1980"},
                      {{"Velo", "692.50", "1"}});
}

// The ledger of a firm that pays within its days (30 when not given), and
// of its business clients.
std::vector<Entree> facturier(const std::string &entreprise, const std::string &clients) {
    // The folder precedes its two files, which need it to exist when entries are made in list
    // order.
    return {dossier("facturier"), fichier("facturier/entreprise", entreprise),
            fichier("facturier/clients", clients)};
}
// Keeps its final newline because the widest entered invoice appends a bic line to it.
const std::string ENTREPRISE = "tva = BE0123456749\niban = BE68539007547034\n";
const std::string ENTREPRISE_AVEC_BIC =
    "# Ombrelune\ntva = BE0123456749\niban = BE68539007547034\nbic = GEBABEBB\ndelai = 15\n";

} // namespace

std::vector<FactureDEssai> facturesDEssai() {
    std::vector<FactureDEssai> table;
    for (const std::string &nom : dialoguesDuCorpus()) {
        try {
            // Called only to see whether it throws; the expected file's content is dropped.
            attenduDuCorpus(nom + ".fichier");
        } catch (const std::runtime_error &) {
            continue; // a dialogue that saves no invoice
        }
        table.push_back({"corpus " + nom, dialogueDuCorpus(nom)});
    }
    table.push_back({"les champs les plus larges, un prix et un montant immenses, un total infini",
                     dialogueLePlusLarge()});
    // Both numbers of each line are negative, so their products are positive and add up instead of
    // cancelling.
    table.push_back({"les sommes les plus larges",
                     dialogueDe({"31/12/123456", W32, W32, W32, "-2147483648", W32,
                                 std::string(11, 'W'), W32, "01/01/1980"},
                                {{W34, std::string("-") + FLOTTANT_MAXIMAL, "-2147483648"},
                                 {W34, std::string("-") + FLOTTANT_MAXIMAL, "-2147483648"},
                                 {W34, std::string("-") + FLOTTANT_MAXIMAL, "-2147483648"}})});
    table.push_back({"l'exemple d'une TVA d'un demi centime", dialogueDeLExemple()});
    // The accented letters are separate literals because a hex escape takes every hex digit after
    // it: written in one piece, \x81 followed by e would read as \x81e.
    table.push_back({"des caracteres larges et combinants",
                     dialogueDe({"29/02/2024", "漢字漢字漢字漢字漢字", "ＡＢＣＤＥＦＧＨＩＪ",
                                 "e\xcc\x81"
                                 "e\xcc\x81"
                                 "e\xcc\x81"
                                 "a\xcc\x8a"
                                 "a\xcc\x8a"
                                 "o\xcc\x88",
                                 "1000", "山田太郎", "０１２", "名前@例え.日本", "02/02/1990"},
                                {{"日本語の長い名前です。", "1.5", "3"}, {"Ça̋va", "2", "20"}})});
    // The invalid bytes differ in kind: a lead byte with no continuation (c3 before a space),
    // bytes UTF-8 never uses (ff fe), continuations with no lead (80 81) and a three-byte sequence
    // cut after two (e2 82).
    table.push_back({"des octets de controle et du UTF-8 invalide",
                     dialogueDe({"01/01/0000", "rue\x01\x02\x7f", "\x1b[31m", "caf\xc3 \xff\xfe",
                                 "-1", "Dupont", "\x80\x81", "a\x05@b", "01/01/1980"},
                                {{"x\x01y\xe2\x82", "4", "1"}})});
    table.push_back(
        {"des montants negatifs, une remise, trois lignes",
         dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin", "04 123 456",
                     "martin", "01/01/1980"},
                    {{"Avoir", "-12.5", "20"}, {"Retour", "3.99", "-3"}, {"Rien", "0", "0"}})});
    // Well-formed UTF-8, unlike the row of invalid bytes: the escaped bytes encode U+FFFE, U+FFFF
    // and U+10FFFF.
    table.push_back({"des non-caracteres que cairo refuse",
                     dialogueDe({"05/03/2015", "Rue\uFDD0", "1\uFDEF", "Mons", "7000",
                                 "N\xef\xbf\xbe", "04", "a\uFDD0b", "01/01/1980"},
                                {{"A\xef\xbf\xbf", "1", "1"}, {"B\xf4\x8f\xbf\xbf", "2", "2"}})});
    table.push_back({"des separateurs de ligne et de paragraphe dans chaque champ",
                     dialogueDe({"05/03/2015", LIGNES, LIGNES, LIGNES, "7000", LIGNES,
                                 "N\u2028N\u2029", LIGNES, "01/01/1980"},
                                {{PARAGRAPHES, "1", "1"}, {LIGNES, "2", "2"}})});
    // The street and the name open a direction change that they never close, and the field ending
    // in @b closes isolates that were never opened.
    table.push_back({"des champs de droite a gauche et des forcages de sens",
                     dialogueDe({"05/03/2015", "Rue Haute\u202e", "123",
                                 "\u0627\u0644\u0642\u0627\u0647\u0631\u0629", "1000", "\u202bNom",
                                 "04", "\u2069\u2067a\u2069\u2069@b", "01/01/1980"},
                                {{"\u05d0\u05d1", "1", "1"}})});
    table.push_back({"des prix infinis, un total qui n est pas un nombre",
                     dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin",
                                 "04 123 456", "martin", "01/01/1980"},
                                {{"Infini", "inf", "1"}, {"Moins", "-inf", "25"}})});
    // Entered: the date due 30 days after 05/03/2015, or 15; the widest
    // 30 days after 31/12/123456.
    table.push_back({"une facture inscrite d un client particulier",
                     dialogueDeLExemple(),
                     facturier(ENTREPRISE, "BE0987654394 Dupont\n"),
                     {"2015-0001", "BE0123456749", "BE68539007547034", "04/04/2015"}});
    // The ledger's client bears the name typed in the dialogue, Martin, so the client's number is
    // among the mentions; in the row before, the ledger knows only Dupont and no client number is
    // expected.
    table.push_back({"une facture inscrite d un client entreprise",
                     dialogueDeLExemple(),
                     facturier(ENTREPRISE_AVEC_BIC, "BE0987654394 Martin\n"),
                     {"2015-0001", "BE0123456749", "BE68539007547034", "GEBABEBB", "20/03/2015",
                      "BE0987654394"}});
    // The client is named W32 to match the dialogue's customer, and the year's six digits widen
    // both the entry's number and the due date.
    table.push_back({"la plus large des factures inscrites",
                     dialogueLePlusLarge(),
                     facturier(ENTREPRISE + "bic = GEBABEBBXXX\n", "BE0987654394 " + W32 + "\n"),
                     {"123456-0001", "BE0123456749", "BE68539007547034", "GEBABEBBXXX",
                      "30/01/123457", "BE0987654394"}});
    return table;
}

// Checks with EXPECT_, since ASSERT_ cannot be used in a function that returns a value; after a
// failed check it goes on, and pdf stays empty if no PDF was left.
Produit produire(const FactureDEssai &facture) {
    Produit produit{sauverFacture(facture.dialogue), {}};
    const std::string &nom = produit.sauvee.nom;
    // Removed on return, so the PDF's bytes are copied into produit before then.
    const DossierTemporaire dossier;
    std::vector<Entree> preparation = facture.facturier;
    preparation.push_back(fichier(nom, produit.sauvee.contenu));
    preparerDossier(dossier.chemin(), preparation);
    if (!facture.facturier.empty()) {
        // A row with a ledger must have at least one mention, as front() on an empty list is
        // undefined. The expected output is the file's name, then for example ": 2015-0001".
        EXPECT_EQ(inscrire(dossier.chemin(), {nom}), nom + ": " + facture.mentions.front() + "\n");
    }
    const Issue run = executerDans(lancementPdf({nom}), dossier.chemin());
    EXPECT_EQ(resume(run), "exit 0") << run.erreurs;
    EXPECT_EQ(run.erreurs, "");
    EXPECT_EQ(run.sortie, "");
    std::vector<Entree> laisses = inventorier(dossier.chemin());
    // Drops the ledger's folder and what it holds, so that the count of two below fits rows with
    // and without a ledger.
    std::erase_if(laisses,
                  [](const Entree &entree) { return entree.nom.starts_with("facturier"); });
    EXPECT_EQ(laisses.size(), 2U) << decrire(laisses);
    for (const Entree &entree : laisses) {
        if (entree.nom == nom + ".pdf") {
            produit.pdf = entree.contenu;
        }
    }
    return produit;
}
