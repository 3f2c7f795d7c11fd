// The shipped program makes its invoice durable: the whole invoice is
// written into the file, then the file's data are synced, with no write
// after the sync, before the file is closed, and the working directory is
// synced after it, so that the name survives too. Seen from outside, in the system calls that
// strace records of a complete run.
#include "support/bytes.hpp"
#include "support/corpus.hpp"
#include "support/process.hpp"
#include "support/system_calls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(Durabilite, fichierEcritPuisSynchroniseAvantSaFermetureEtDossierApres) {
    ASSERT_EQ(access(STRACE, X_OK), 0) << "strace is missing: apt-get install strace";
    DossierTemporaire traces;
    const std::string journal = traces.chemin() + "/appels";
    Lancement lancement;
    lancement.argv = {STRACE,
                      "-o",
                      journal,
                      "-e",
                      "trace=openat,write,writev,pwrite64,fsync,fdatasync,close",
                      programmeLivre()};
    lancement.entree = dialogueDuCorpus("two_articles");
    // A sanitized build's leak check cannot run under ptrace.
    lancement.environnement = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    Execution execution = executer(lancement);
    ASSERT_EQ(execution.statut, 0) << resume(execution) << echapper(execution.erreurs);
    const std::string appels = lireFichier(journal);

    size_t position = 0;
    const std::string fichier = appelSuivant(
        appels, &position, R"(openat\(AT_FDCWD, "Martin20150305_1", [^)]*O_EXCL[^)]*\)\s*= (\d+))");
    ASSERT_NE(fichier, "") << appels;
    const size_t ouvert = position;
    ASSERT_NE(appelSuivant(appels, &position, "fsync\\((" + fichier + ")\\)\\s*= 0"), "")
        << "the file is not synced before it is closed:\n"
        << appels;
    const size_t synchronise = position;
    ASSERT_NE(appelSuivant(appels, &position, "close\\((" + fichier + ")\\)\\s*= 0"), "") << appels;
    // Every byte of the invoice is in the file before its sync, and none is
    // written between the sync and the close.
    EXPECT_EQ(attenduDuCorpus("two_articles.fichier").size(),
              octetsEcrits(appels.substr(ouvert, synchronise - ouvert), fichier))
        << "the invoice is not all written before the file's sync:\n"
        << appels;
    EXPECT_EQ(0u, octetsEcrits(appels.substr(synchronise, position - synchronise), fichier))
        << "the file is written after its sync:\n"
        << appels;
    const std::string dossier = appelSuivant(
        appels, &position, R"(openat\(AT_FDCWD, "\.", O_RDONLY\|O_DIRECTORY[^)]*\)\s*= (\d+))");
    ASSERT_NE(dossier, "") << "the working directory is not opened after the file's close:\n"
                           << appels;
    EXPECT_NE(appelSuivant(appels, &position, "fsync\\((" + dossier + ")\\)\\s*= 0"), "")
        << "the working directory is not synced:\n"
        << appels;
}

} // namespace
