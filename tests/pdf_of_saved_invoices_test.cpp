// facture-pdf on the files facture itself saves, from the corpus
// dialogues and from dialogues that type the widest and strangest fields,
// some entered in the firm's ledger: each PDF passes qpdf's check, poppler
// and mupdf read it, its fonts are embedded, pdftotext gives back every
// field and designation, an entered invoice's number, VAT numbers, account
// and due date, and every amount as EN 16931 counts it (Python's decimal
// module judges), and the
// words' boxes show the layout: all inside the margins, no two
// overlapping, the amounts right-aligned in their columns.
#include "savedinvoice/saved_invoice.hpp"
#include "savedinvoice/visible_text.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/decimal_amounts.hpp"
#include "support/dialogue.hpp"
#include "support/pdf_readers.hpp"
#include "support/pdf_runs.hpp"
#include "support/saved_invoice_pdfs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

namespace {

// A4, with margins of 20 mm: nothing may be drawn in them.
constexpr double LARGEUR_A4 = 595.2756;
constexpr double HAUTEUR_A4 = 841.8898;
constexpr double MARGE = 56.69;
// What a box may reach past another, or a margin, by rounding alone.
constexpr double TOLERANCE = 0.05;
// How far apart two right edges may be and still be seen as one: pdftotext
// measures a word from the glyph widths the PDF holds, in thousandths of
// the font size, where pango placed it with its own finer ones.
constexpr double ALIGNEMENT = 0.25;

class PdfDUneFactureSauvee : public testing::TestWithParam<FactureDEssai> {};

// An amount in the French form, "-1234.56" giving "-1234,56 €", but for
// the narrow spaces between its groups of digits, which the comparisons
// leave out as they leave out every blank.
std::string enEuros(std::string decimal) {
    decimal[decimal.find('.')] = ',';
    return decimal + "\u00a0€";
}

// What the page must show: every text, as it is drawn, and among them the
// amounts, the rows' unit prices and net amounts and then the three sums.
struct Attendus {
    std::vector<std::string> textes;
    std::vector<std::string> montants;
    size_t rangees;
};

Attendus attendus(const FactureSauvee &sauvee, const std::vector<std::string> &mentions) {
    FactureLue facture{};
    EXPECT_FALSE(lireFacture(sauvee.contenu, &facture).has_value());
    const ClientLu &client = facture.client;
    Attendus page{{dialogue::FIRME, dialogue::ADRESSE_FIRME, "Facture", texteVisible(sauvee.nom)},
                  {},
                  facture.lignes.size()};
    page.textes.insert(page.textes.end(), mentions.begin(), mentions.end());
    for (const std::string *champ : {&client.nom, &client.rue, &client.numero, &client.localite,
                                     &client.codePostal, &client.telephone, &client.email}) {
        page.textes.push_back(texteVisible(*champ));
    }
    const MontantsFacture montants = montantsSelonPython({facture}).front();
    for (size_t i = 0; i < facture.lignes.size(); ++i) {
        page.textes.push_back(texteVisible(facture.lignes[i].designation));
        page.textes.push_back(texteVisible(facture.lignes[i].quantite));
        page.montants.push_back(enEuros(facture.lignes[i].prixHTVA));
        page.montants.push_back(enEuros(montants.lignes[i]));
    }
    const std::string sommes[] = {enEuros(montants.totalHTVA), enEuros(montants.tva),
                                  enEuros(montants.totalTVAC)};
    page.montants.insert(page.montants.end(), std::begin(sommes), std::end(sommes));
    page.textes.insert(page.textes.end(), page.montants.begin(), page.montants.end());
    return page;
}

TEST_P(PdfDUneFactureSauvee, QpdfPopplerEtMupdfLeLisentEtSesPolicesSontIncluses) {
    const Produit produit = produire(GetParam());
    ASSERT_FALSE(produit.pdf.empty());
    const Execution qpdf = lirePdfAvec({"/usr/bin/qpdf", "--check", "document.pdf"}, produit.pdf);
    EXPECT_EQ(resume(qpdf), "exit 0") << qpdf.sortie << qpdf.erreurs;
    const Execution mutool = lirePdfAvec(
        {"/usr/bin/mutool", "draw", "-F", "txt", "-o", "-", "document.pdf"}, produit.pdf);
    EXPECT_EQ(resume(mutool), "exit 0") << mutool.erreurs;
    EXPECT_NE(sansBlancs(mutool.sortie).find("Ombrelune"), std::string::npos) << mutool.sortie;
    const Execution polices = lirePdfAvec({"/usr/bin/pdffonts", "document.pdf"}, produit.pdf);
    EXPECT_EQ(resume(polices), "exit 0") << polices.erreurs;
    static const std::regex POLICE(R"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
    int nombre = 0;
    std::istringstream lignes(polices.sortie);
    for (std::string ligne; std::getline(lignes, ligne);) {
        std::smatch police;
        if (std::regex_search(ligne, police, POLICE)) {
            ++nombre;
            EXPECT_EQ(police[1], "yes") << "not embedded: " << ligne;
        }
    }
    EXPECT_GE(nombre, 1) << polices.sortie;
}

// The amounts in pdftotext's text, sorted, without their blanks: each line
// that ends with the euro sign, after the lines right above it that hold
// two groups of digits or more, where the amount wraps (a quantity is a
// single group, a text between two blocks an empty line).
std::vector<std::string> montantsDuTexte(const std::string &texte) {
    static const std::regex GROUPES("-?[0-9]{1,3}( [0-9]{3})+");
    std::vector<std::string> lignes;
    std::istringstream flux(texte);
    for (std::string ligne; std::getline(flux, ligne);) {
        lignes.push_back(ligne);
    }
    std::vector<std::string> montants;
    for (size_t i = 0; i < lignes.size(); ++i) {
        if (!lignes[i].ends_with("€")) {
            continue;
        }
        std::string montant = lignes[i];
        for (size_t j = i; j > 0 && std::regex_match(lignes[j - 1], GROUPES); --j) {
            montant = lignes[j - 1] + montant;
        }
        montants.push_back(sansBlancs(montant));
    }
    std::sort(montants.begin(), montants.end());
    return montants;
}

TEST_P(PdfDUneFactureSauvee, PdftotextRendChaqueChampChaqueDesignationEtChaqueMontant) {
    const Produit produit = produire(GetParam());
    const Execution texte = lirePdfAvec({"/usr/bin/pdftotext", "document.pdf", "-"}, produit.pdf);
    ASSERT_EQ(resume(texte), "exit 0") << texte.erreurs;
    const std::string page = sansBlancs(texte.sortie);
    const Attendus voulu = attendus(produit.sauvee, GetParam().mentions);
    for (const std::string &attendu : voulu.textes) {
        EXPECT_NE(page.find(sansBlancs(attendu)), std::string::npos)
            << "missing: " << attendu << "\nin:\n"
            << texte.sortie;
    }
    std::vector<std::string> montants;
    for (const std::string &montant : voulu.montants) {
        montants.push_back(sansBlancs(montant));
    }
    std::sort(montants.begin(), montants.end());
    EXPECT_EQ(montants, montantsDuTexte(texte.sortie)) << texte.sortie;
}

// The words on the line of a label, right of it, joined without blanks:
// the first line of the sum the label names.
std::string ligneApres(const PagePdf &page, const std::vector<std::string> &etiquette) {
    for (size_t i = 0; i + etiquette.size() <= page.mots.size(); ++i) {
        if (!std::equal(
                etiquette.begin(), etiquette.end(), page.mots.begin() + i,
                [](const std::string &texte, const Mot &mot) { return texte == mot.texte; })) {
            continue;
        }
        const Mot &fin = page.mots[i + etiquette.size() - 1];
        std::string ligne;
        for (const Mot &mot : page.mots) {
            if (mot.gauche > fin.droite && std::fabs(mot.haut - fin.haut) < TOLERANCE) {
                ligne += mot.texte;
            }
        }
        return sansBlancs(ligne);
    }
    return "";
}

// Each sum starts on its label's line, right of it, even where it wraps.
TEST_P(PdfDUneFactureSauvee, ChaqueSommeSurLaLigneDeSonEtiquette) {
    const Produit produit = produire(GetParam());
    const PagePdf page = pageDuPdf(produit.pdf);
    const Attendus voulu = attendus(produit.sauvee, GetParam().mentions);
    const std::vector<std::string> etiquettes[] = {
        {"Total", "HTVA"}, {"TVA", "21", "%"}, {"Total", "TVAC"}};
    for (size_t i = 0; i < std::size(etiquettes); ++i) {
        const std::string somme = sansBlancs(voulu.montants[voulu.montants.size() - 3 + i]);
        const std::string ligne = ligneApres(page, etiquettes[i]);
        EXPECT_TRUE(!ligne.empty() && somme.starts_with(ligne))
            << etiquettes[i].front() << ": " << ligne << " is not the start of " << somme;
    }
}

bool chevauchent(const Mot &a, const Mot &b) {
    return a.gauche + TOLERANCE < b.droite && b.gauche + TOLERANCE < a.droite &&
           a.haut + TOLERANCE < b.bas && b.haut + TOLERANCE < a.bas;
}

TEST_P(PdfDUneFactureSauvee, ChaqueMotDansLesMargesAucunNeChevaucheLesMontantsAlignesADroite) {
    const Produit produit = produire(GetParam());
    const PagePdf page = pageDuPdf(produit.pdf);
    EXPECT_NEAR(page.largeur, LARGEUR_A4, 0.01);
    EXPECT_NEAR(page.hauteur, HAUTEUR_A4, 0.01);
    ASSERT_FALSE(page.mots.empty());
    for (size_t i = 0; i < page.mots.size(); ++i) {
        const Mot &mot = page.mots[i];
        EXPECT_TRUE(mot.gauche >= MARGE - TOLERANCE &&
                    mot.droite <= LARGEUR_A4 - MARGE + TOLERANCE && mot.haut >= MARGE - TOLERANCE &&
                    mot.bas <= HAUTEUR_A4 - MARGE + TOLERANCE)
            << "in a margin: " << mot.texte;
        for (size_t j = i + 1; j < page.mots.size(); ++j) {
            EXPECT_FALSE(chevauchent(mot, page.mots[j]))
                << "overlap: " << mot.texte << " / " << page.mots[j].texte;
        }
    }
    // Each amount ends against its column's right edge: the unit prices'
    // column, and the column of the net amounts, which the three sums
    // share. Its last word, the euro sign, is found even where it wraps.
    const Attendus voulu = attendus(produit.sauvee, GetParam().mentions);
    std::vector<double> bords;
    for (const Mot &mot : page.mots) {
        if (mot.texte.ends_with("€")) {
            bords.push_back(mot.droite);
        }
    }
    ASSERT_EQ(bords.size(), voulu.montants.size());
    const double prixUnitaires = *std::min_element(bords.begin(), bords.end());
    const double montantsHTVA = *std::max_element(bords.begin(), bords.end());
    EXPECT_GT(montantsHTVA, prixUnitaires + 50);
    for (const double bord : bords) {
        EXPECT_TRUE(std::fabs(bord - prixUnitaires) < ALIGNEMENT ||
                    std::fabs(bord - montantsHTVA) < ALIGNEMENT)
            << bord;
    }
    EXPECT_EQ(
        std::count_if(bords.begin(), bords.end(),
                      [&](double bord) { return std::fabs(bord - montantsHTVA) < ALIGNEMENT; }),
        static_cast<long>(voulu.rangees + 3));
}

using cas::PrintTo;
INSTANTIATE_TEST_SUITE_P(Factures, PdfDUneFactureSauvee, testing::ValuesIn(facturesDEssai()),
                         [](const auto &info) { return nomDeCas(info.param.nom.c_str()); });

// The file's name, its reference, is set right in the 166 points beside
// its label. Of two names of i (2.778 points at 10 points) and I (2.949),
// one 165.5 points wide stays whole on its line, and one 166.7 wide goes
// on a second one.
struct Reference {
    const char *nom;
    std::string fichier;
    bool entiere; // one word, on one line
};

const Reference REFERENCES[] = {
    {"qui tient de justesse", std::string(50, 'i') + std::string(9, 'I'), true},
    {"un rien trop large", std::string(60, 'i'), false},
};

class LargeurDeLaReference : public testing::TestWithParam<Reference> {};

TEST_P(LargeurDeLaReference, TientOuPasseALaLigne) {
    const std::string &nom = GetParam().fichier;
    const Execution run =
        executer(lancementPdf({nom}, {fichier(nom, attenduDuCorpus("two_articles.fichier"))}));
    ASSERT_EQ(resume(run), "exit 0") << run.erreurs;
    const PagePdf page = pageDuPdf(lireFichier(run.dossier.chemin() + "/" + nom + ".pdf"));
    const bool entiere = std::any_of(page.mots.begin(), page.mots.end(),
                                     [&](const Mot &mot) { return mot.texte == nom; });
    EXPECT_EQ(entiere, GetParam().entiere);
}

INSTANCIER_TABLE(Reference, LargeurDeLaReference, REFERENCES);

} // namespace
