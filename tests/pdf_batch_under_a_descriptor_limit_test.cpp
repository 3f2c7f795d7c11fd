// facture-pdf on a batch in one process under a limit of 16 open
// descriptors, set by the shell as a clerk's ulimit sets it: every PDF is
// made and nothing is said, so that no invoice, temporary file or folder
// of one PDF stays open into the next (a leak of one descriptor a PDF
// ends the batch after a dozen).
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int FACTURES = 40;

TEST(SousUneLimiteDeDescripteurs, ChaquePdfDUnLotEstFait) {
    const std::string facture = attenduDuCorpus("two_articles.fichier");
    std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -n 16 && exec \"$0\" -j 1 \"$@\"",
                                     programmePdf()};
    std::vector<Entree> avant;
    std::vector<Entree> apres;
    for (int rang = 0; rang < FACTURES; ++rang) {
        char nom[32];
        snprintf(nom, sizeof nom, "Martin2015%04d_1", rang);
        argv.emplace_back(nom);
        avant.push_back(fichier(nom, facture));
        apres.push_back(fichier(nom, facture));
        apres.push_back(fichier(std::string(nom) + ".pdf", UN_PDF));
    }
    verifierIssuePdf(executer(Lancement{.argv = argv, .preparation = avant}), "", 0, "", apres);
}

} // namespace
