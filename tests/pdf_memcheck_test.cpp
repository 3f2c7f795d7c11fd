// facture-pdf under valgrind's memcheck: no invalid access, no use of an
// uninitialised value, and no block lost, in one process and in workers,
// on invoices that load the fonts for the characters DejaVu lacks, that
// wrap and shrink their amounts, and on a file that is refused. What the
// libraries keep for the life of the process (fontconfig's and pango's
// caches) stays reachable and is not judged.
#include "support/bytes.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char *const VALGRIND = "/usr/bin/valgrind";

std::vector<Entree> factures() {
    const std::vector<std::string> dialogues = {
        dialogueDe({"05/03/2015", "Rue Haute", "12", "Mons", "7000", "Martin", "04 123 456",
                    "martin", "01/01/1980"},
                   {{"Clavier", "25.50", "2"}, {"Souris", "10.00", "20"}}),
        dialogueDe(
            {"29/02/2024", "漢字", "\x01\x7f", "Lyon", "69000", "Dupont", "0", "d", "01/01/1980"},
            {{"Écran", "-199.99", "-3"}}),
        dialogueDe({"31/12/2023", "Rue", "1", "Namur", "5000", "Durand", "0", "e", "01/01/1980"},
                   {{std::string(34, 'W'), "340282346638528859811704183484516925440", "25"}}),
    };
    // Eight files, enough for two workers: each invoice twice, a third
    // copy of the first, and the file refused.
    std::vector<Entree> entrees;
    for (const std::string &dialogue : dialogues) {
        const FactureSauvee sauvee = sauverFacture(dialogue);
        entrees.push_back(fichier(sauvee.nom, sauvee.contenu));
        entrees.push_back(fichier("copie de " + sauvee.nom, sauvee.contenu));
    }
    entrees.push_back(fichier("encore " + entrees.front().nom, entrees.front().contenu));
    entrees.push_back(fichier("notes", "bonjour\n"));
    return entrees;
}

Execution sousMemcheck(const std::vector<std::string> &options) {
    const std::vector<Entree> entrees = factures();
    std::vector<std::string> arguments = options;
    for (const std::string &nom : nomsDe(entrees)) {
        arguments.push_back(nom);
    }
    Lancement lancement = lancementPdf(arguments, entrees);
    // No gdbserver: its FIFOs in /tmp are named by the process number,
    // which two runs in two PID namespaces can share.
    lancement.argv.insert(lancement.argv.begin(),
                          {VALGRIND, "-q", "--vgdb=no", "--error-exitcode=99", "--leak-check=full",
                           "--show-leak-kinds=definite,indirect",
                           "--errors-for-leak-kinds=definite,indirect"});
    lancement.delai = std::chrono::milliseconds(120000);
    return executer(lancement);
}

class MemcheckPdf : public testing::TestWithParam<std::vector<std::string>> {
  protected:
    void SetUp() override {
        ASSERT_EQ(access(VALGRIND, X_OK), 0) << "valgrind is missing: apt-get install valgrind";
    }
};

// The refused file gives status 1 and its one message: anything more on
// standard error is memcheck's.
TEST_P(MemcheckPdf, aucunBlocPerduAucunAccesInvalide) {
    const Execution run = sousMemcheck(GetParam());
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_OCTETS("facture-pdf: notes:1: l'en-tête de la facture : « Ombrelune » attendu\n",
                  run.erreurs);
}

INSTANTIATE_TEST_SUITE_P(Appels, MemcheckPdf,
                         testing::Values(std::vector<std::string>{"-j", "1"},
                                         std::vector<std::string>{"-j", "2"}),
                         [](const auto &info) {
                             return info.param[1] == "1" ? std::string("unSeulProcessus")
                                                         : std::string("deuxTravailleurs");
                         });

} // namespace
