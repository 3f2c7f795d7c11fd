// facture-pdf on a batch of two thousand genuine invoices, written by the
// render itself from invoices drawn at random: one call makes every PDF,
// whole, in its workers, and says nothing; the three totals of a sample of
// the pages, read back from them, are those that Python's decimal module
// counts apart from the program's arithmetic.
#include "savedinvoice/saved_invoice.hpp"

#include "support/client_record.hpp"
#include "support/decimal_amounts.hpp"
#include "support/pdf_readers.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int FACTURES = 2000;
constexpr int ECHANTILLON = 25; // one page in eighty

using Tirage = std::mt19937_64;

int32_t entre(Tirage *tirage, int32_t bas, int32_t haut) {
    return std::uniform_int_distribution<int32_t>(bas, haut)(*tirage);
}

// A price a clerk types: up to a hundred thousand euros, in cents, either
// sign now and then; a quantity about the reduction's threshold, or a
// return.
Article articleAuHasard(Tirage *tirage) {
    const int32_t centimes = entre(tirage, -1000, 10000000);
    return article("Article", static_cast<float>(centimes) / 100.0f, entre(tirage, -5, 60));
}

std::vector<Entree> facturesAuHasard() {
    Tirage tirage(20270102);
    std::vector<Entree> entrees;
    for (int n = 0; n < FACTURES; ++n) {
        const Date date = {entre(&tirage, 1, 28), entre(&tirage, 1, 12), 2026};
        const Client martin = client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456",
                                     "martin", {14, 7, 1980});
        std::vector<Article> articles;
        for (int32_t i = entre(&tirage, 1, 3); i > 0; --i) {
            articles.push_back(articleAuHasard(&tirage));
        }
        const Facture facture = {martin, {articles.data(), static_cast<uint32_t>(articles.size())}};
        entrees.push_back(fichier("Martin_" + std::to_string(n), ecritEnFichier(&date, &facture)));
    }
    return entrees;
}

// "1234.50" in the page's French form, "1 234,50 €".
std::string enFrancais(const std::string &decimal) {
    const bool negatif = decimal.starts_with('-');
    const std::string chiffres = decimal.substr(negatif ? 1 : 0);
    const size_t point = chiffres.find('.');
    std::string entiers;
    for (size_t i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0) {
            entiers += "\u202f";
        }
        entiers += chiffres[i];
    }
    return (negatif ? "-" : "") + entiers + "," + chiffres.substr(point + 1) + "\u00a0€";
}

TEST(MilliersDeFactures, ToutesFaitesEtLeursTotauxCeuxDuDecimalDePython) {
    const std::vector<Entree> factures = facturesAuHasard();
    Lancement lancement = lancementPdf(nomsDe(factures), factures);
    lancement.delai = std::chrono::seconds(300);
    const Execution run = executer(lancement);
    ASSERT_EQ(resume(run), "exit 0") << run.erreurs.substr(0, 2000);
    EXPECT_EQ(run.erreurs, "");
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    ASSERT_EQ(laisses.size(), 2 * factures.size());
    for (const Entree &entree : laisses) {
        if (entree.nom.ends_with(".pdf")) {
            EXPECT_EQ(sansPdf(entree.contenu), UN_PDF) << entree.nom;
        }
    }
    std::vector<FactureLue> lues(ECHANTILLON);
    for (int i = 0; i < ECHANTILLON; ++i) {
        ASSERT_FALSE(lireFacture(factures[i * (FACTURES / ECHANTILLON)].contenu, &lues[i]));
    }
    const std::vector<MontantsFacture> attendus = montantsSelonPython(lues);
    for (int i = 0; i < ECHANTILLON; ++i) {
        const std::string nom = factures[i * (FACTURES / ECHANTILLON)].nom + ".pdf";
        const auto pdf = std::find_if(laisses.begin(), laisses.end(),
                                      [&](const Entree &entree) { return entree.nom == nom; });
        ASSERT_NE(pdf, laisses.end()) << nom;
        const std::string texte = sansBlancs(
            lirePdfAvec({"/usr/bin/pdftotext", "document.pdf", "-"}, pdf->contenu).sortie);
        for (const std::string *somme :
             {&attendus[i].totalHTVA, &attendus[i].tva, &attendus[i].totalTVAC}) {
            EXPECT_NE(texte.find(sansBlancs(enFrancais(*somme))), std::string::npos)
                << nom << ": " << *somme << " not in\n"
                << texte;
        }
    }
}

} // namespace
