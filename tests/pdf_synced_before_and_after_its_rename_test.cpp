// facture-pdf makes its PDF durable: the whole PDF is written into its
// temporary file, whose data are synced, with no write after the sync,
// before it is closed and renamed to the PDF's name; the folder is then
// opened and synced, so that the name survives too. Seen from outside, in
// the system calls that strace records of a call, in one process.
#include "support/bytes.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"
#include "support/system_calls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

const std::string F = "Martin20150305_1";

TEST(DurabilitePdf, ecritSynchroniseFermeRenommePuisDossierSynchronise) {
    ASSERT_EQ(access(STRACE, X_OK), 0) << "strace is missing: apt-get install strace";
    DossierTemporaire traces;
    const std::string journal = traces.chemin() + "/appels";
    Lancement lancement =
        lancementPdf({"-j", "1", F}, {fichier(F, attenduDuCorpus("two_articles.fichier"))});
    lancement.argv.insert(
        lancement.argv.begin(),
        {STRACE, "-o", journal, "-e",
         "trace=openat,write,writev,pwrite64,fsync,fdatasync,close,rename,renameat,"
         "renameat2"});
    // A sanitized build's leak check cannot run under ptrace.
    lancement.environnement = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const Execution run = executer(lancement);
    ASSERT_EQ(resume(run), "exit 0") << echapper(run.erreurs);
    const std::string appels = lireFichier(journal);
    const std::string pdf = lireFichier(run.dossier.chemin() + "/" + F + ".pdf");

    size_t position = 0;
    const std::string temporaire = appelSuivant(
        appels, &position,
        R"(openat\(AT_FDCWD, "\./\.facture-pdf-[0-9]+-[0-9]+\.tmp", [^)]*O_EXCL[^)]*\)\s*= (\d+))");
    ASSERT_NE(temporaire, "") << appels;
    const size_t ouvert = position;
    ASSERT_NE(appelSuivant(appels, &position, "fsync\\((" + temporaire + ")\\)\\s*= 0"), "")
        << "the PDF is not synced before it is closed:\n"
        << appels;
    const size_t synchronise = position;
    ASSERT_NE(appelSuivant(appels, &position, "close\\((" + temporaire + ")\\)\\s*= 0"), "")
        << appels;
    EXPECT_EQ(pdf.size(), octetsEcrits(appels.substr(ouvert, synchronise - ouvert), temporaire))
        << "the PDF is not all written before its sync:\n"
        << appels;
    EXPECT_EQ(0u, octetsEcrits(appels.substr(synchronise, position - synchronise), temporaire))
        << "the PDF is written after its sync:\n"
        << appels;
    const std::string renommage =
        R"re(rename(?:at2?)?\([^)]*"\./(\.facture-pdf-[0-9]+-[0-9]+\.tmp)"[^)]*")re" + F +
        R"re(\.pdf"[^)]*\)\s*= 0)re";
    ASSERT_NE(appelSuivant(appels, &position, renommage), "")
        << "the PDF does not take its name after its close:\n"
        << appels;
    const std::string dossier = appelSuivant(
        appels, &position, R"(openat\(AT_FDCWD, "\.", O_RDONLY[^)]*O_DIRECTORY[^)]*\)\s*= (\d+))");
    ASSERT_NE(dossier, "") << "the folder is not opened after the rename:\n" << appels;
    EXPECT_NE(appelSuivant(appels, &position, "fsync\\((" + dossier + ")\\)\\s*= 0"), "")
        << "the folder is not synced after the rename:\n"
        << appels;
}

} // namespace
