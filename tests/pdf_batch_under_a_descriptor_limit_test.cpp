// facture-pdf on a batch in one process under a limit of 16 open
// descriptors, set by the shell as a clerk's ulimit sets it: every PDF is
// made and nothing is said, so that no invoice, temporary file or folder
// of one PDF stays open into the next (a leak of one descriptor a PDF
// ends the batch after a dozen).
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int FACTURES = 40;

TEST(SousUneLimiteDeDescripteurs, ChaquePdfDUnLotEstFait) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -n 16 && exec \"$0\" -j 1 \"$@\"",
                                     programmePdf()};
    const std::vector<std::string> noms = nomsDuLot(0, FACTURES - 1);
    argv.insert(argv.end(), noms.begin(), noms.end());
    verifierIssuePdf(
        executer(Lancement{.argv = argv, .preparation = facturesDuLot(0, FACTURES - 1, false)}), "",
        0, "", facturesDuLot(0, FACTURES - 1, true));
}

} // namespace
