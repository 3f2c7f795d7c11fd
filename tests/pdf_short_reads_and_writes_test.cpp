// Reads and writes cut short, a few bytes a call, as a FUSE mount with a
// small max_read or a socket whose send times out give them: the invoice
// is still read whole and the PDF written whole, the same bytes as when
// every call takes all, into a file and on standard output alike.
#include "support/bytes.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

namespace {

const std::string F = "Martin20150305_1";
const std::string FACTURE = attenduDuCorpus("three_articles_then_no.fichier");

std::string pdfDe(const std::vector<std::string> &arguments, bool courts,
                  const std::string &lu = "") {
    Lancement lancement = lancementPdf(arguments, {fichier(F, FACTURE)});
    if (courts) {
        surLaCouture(&lancement, {{"FACTURE_PDF_ESSAI_COURT", "1"}});
    }
    const Execution run = executer(lancement);
    EXPECT_EQ(resume(run), "exit 0") << run.erreurs;
    EXPECT_OCTETS("", run.erreurs);
    return lu.empty() ? run.sortie : lireFichierOuVide(run.dossier.chemin() + "/" + lu);
}

TEST(AppelsCourts, SurLaSortieStandardLesMemesOctets_essai) {
    const std::string entier = pdfDe({"-o", "-", F}, false);
    ASSERT_TRUE(entier.starts_with("%PDF-1.")) << entier.substr(0, 16);
    EXPECT_OCTETS(entier, pdfDe({"-o", "-", F}, true));
}

TEST(AppelsCourts, DansUnFichierLesMemesOctets_essai) {
    const std::string entier = pdfDe({F}, false, F + ".pdf");
    ASSERT_TRUE(entier.starts_with("%PDF-1.")) << entier.substr(0, 16);
    EXPECT_OCTETS(entier, pdfDe({F}, true, F + ".pdf"));
}

} // namespace
