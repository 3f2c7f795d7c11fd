#include "support/saved_invoice_pdfs.hpp"

#include "support/corpus.hpp"
#include "support/dialogue.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
const std::string LIGNES = huitFois("N\u2028");
const std::string PARAGRAPHES = huitFois("N\u2029");
constexpr char FLOTTANT_MAXIMAL[] = "340282346638528859811704183484516925440";

} // namespace

std::vector<FactureDEssai> facturesDEssai() {
    std::vector<FactureDEssai> table;
    for (const std::string &nom : dialoguesDuCorpus()) {
        try {
            attenduDuCorpus(nom + ".fichier");
        } catch (const std::runtime_error &) {
            continue; // a dialogue that saves no invoice
        }
        table.push_back({"corpus " + nom, dialogueDuCorpus(nom)});
    }
    table.push_back({"les champs les plus larges, un prix et un montant immenses, un total infini",
                     dialogueDe({"31/12/123456", W32, W32, W32, "-2147483648", W32,
                                 std::string(11, 'W'), W32, "01/01/1980"},
                                {{W34, FLOTTANT_MAXIMAL, "-2147483648"},
                                 {W34, FLOTTANT_MAXIMAL, "2147483647"},
                                 {W34, std::string("-") + FLOTTANT_MAXIMAL, "20"}})});
    table.push_back({"les sommes les plus larges",
                     dialogueDe({"31/12/123456", W32, W32, W32, "-2147483648", W32,
                                 std::string(11, 'W'), W32, "01/01/1980"},
                                {{W34, std::string("-") + FLOTTANT_MAXIMAL, "-2147483648"},
                                 {W34, std::string("-") + FLOTTANT_MAXIMAL, "-2147483648"},
                                 {W34, std::string("-") + FLOTTANT_MAXIMAL, "-2147483648"}})});
    table.push_back({"l'exemple d'une TVA d'un demi centime",
                     dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin",
                                 "04 123 456", "martin", "01/01/1980"},
                                {{"Velo", "692.50", "1"}})});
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
    table.push_back({"des octets de controle et du UTF-8 invalide",
                     dialogueDe({"01/01/0000", "rue\x01\x02\x7f", "\x1b[31m", "caf\xc3 \xff\xfe",
                                 "-1", "Dupont", "\x80\x81", "a\x05@b", "01/01/1980"},
                                {{"x\x01y\xe2\x82", "4", "1"}})});
    table.push_back(
        {"des montants negatifs, une remise, trois lignes",
         dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin", "04 123 456",
                     "martin", "01/01/1980"},
                    {{"Avoir", "-12.5", "20"}, {"Retour", "3.99", "-3"}, {"Rien", "0", "0"}})});
    table.push_back({"des non-caracteres que cairo refuse",
                     dialogueDe({"05/03/2015", "Rue\uFDD0", "1\uFDEF", "Mons", "7000",
                                 "N\xef\xbf\xbe", "04", "a\uFDD0b", "01/01/1980"},
                                {{"A\xef\xbf\xbf", "1", "1"}, {"B\xf4\x8f\xbf\xbf", "2", "2"}})});
    table.push_back({"des separateurs de ligne et de paragraphe dans chaque champ",
                     dialogueDe({"05/03/2015", LIGNES, LIGNES, LIGNES, "7000", LIGNES,
                                 "N\u2028N\u2029", LIGNES, "01/01/1980"},
                                {{PARAGRAPHES, "1", "1"}, {LIGNES, "2", "2"}})});
    table.push_back({"des champs de droite a gauche et des forcages de sens",
                     dialogueDe({"05/03/2015", "Rue Haute\u202e", "123",
                                 "\u0627\u0644\u0642\u0627\u0647\u0631\u0629", "1000", "\u202bNom",
                                 "04", "\u2069\u2067a\u2069\u2069@b", "01/01/1980"},
                                {{"\u05d0\u05d1", "1", "1"}})});
    table.push_back({"des prix infinis, un total qui n est pas un nombre",
                     dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin",
                                 "04 123 456", "martin", "01/01/1980"},
                                {{"Infini", "inf", "1"}, {"Moins", "-inf", "25"}})});
    return table;
}

Produit produire(const std::string &dialogue) {
    Produit produit{sauverFacture(dialogue), {}};
    const Execution run = executer(
        lancementPdf({produit.sauvee.nom}, {fichier(produit.sauvee.nom, produit.sauvee.contenu)}));
    EXPECT_EQ(resume(run), "exit 0") << run.erreurs;
    EXPECT_EQ(run.erreurs, "");
    EXPECT_EQ(run.sortie, "");
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    EXPECT_EQ(laisses.size(), 2U) << decrire(laisses);
    for (const Entree &entree : laisses) {
        if (entree.nom == produit.sauvee.nom + ".pdf") {
            produit.pdf = entree.contenu;
        }
    }
    return produit;
}
