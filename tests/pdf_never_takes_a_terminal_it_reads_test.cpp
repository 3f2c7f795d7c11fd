// A terminal named among the invoices is opened, refused, and never made
// the controlling terminal of facture-pdf's session. Started by setsid, the
// program leads a session without one, and opening a terminal for reading
// without O_NOCTTY would make it that session's for the rest of the run
// (its hang-up would then end the batch by a signal). The batch is long
// enough that the run is watched for the whole of it: the terminal first,
// then two hundred invoices.
#include "support/bytes.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FACTURES = 200;

std::string lu(const std::string &chemin) {
    std::ifstream fichier(chemin);
    std::ostringstream texte;
    texte << fichier.rdbuf();
    return texte.str();
}

// The device number of the process's controlling terminal ("0" for
// none), the fifth field after its name in /proc/PID/stat; empty once it
// is gone.
std::string terminalDeControle(const std::string &processus) {
    const std::string etat = lu("/proc/" + processus + "/stat");
    if (etat.empty()) {
        return "";
    }
    std::istringstream champs(etat.substr(etat.rfind(')') + 1));
    std::string champ;
    for (int i = 0; i < 5; ++i) {
        champs >> champ;
    }
    return champ;
}

TEST(FacturePdf, unTerminalLuNeDevientPasCeluiDeLaSession) {
    const int maitre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(maitre, 0);
    ASSERT_EQ(grantpt(maitre), 0);
    ASSERT_EQ(unlockpt(maitre), 0);
    const std::string terminal = ptsname(maitre);
    const DossierTemporaire ailleurs;
    const std::string fichierPid = ailleurs.chemin() + "/pid";
    std::vector<std::string> argv = {"/usr/bin/setsid",
                                     "-w",
                                     "/bin/sh",
                                     "-c",
                                     "echo $$ >" + fichierPid + " && exec \"$0\" -j 1 \"$@\"",
                                     programmePdf(),
                                     terminal};
    const std::vector<std::string> noms = nomsDuLot(0, FACTURES - 1);
    argv.insert(argv.end(), noms.begin(), noms.end());
    std::atomic<bool> fini = false;
    std::optional<Execution> run;
    std::exception_ptr echec;
    std::thread fil([&] {
        try {
            run.emplace(executer(Lancement{.argv = argv,
                                           .preparation = facturesDuLot(0, FACTURES - 1, false),
                                           .delai = std::chrono::seconds(60)}));
        } catch (...) {
            echec = std::current_exception();
        }
        fini = true;
    });
    // Every look at the run, from its start to its end.
    std::vector<std::string> vus;
    std::string processus;
    while (!fini) {
        if (processus.empty()) {
            const std::string pid = lu(fichierPid);
            if (pid.ends_with('\n')) {
                processus = pid.substr(0, pid.size() - 1);
            }
        } else if (const std::string vu = terminalDeControle(processus); !vu.empty()) {
            vus.push_back(vu);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fil.join();
    close(maitre);
    if (echec) {
        std::rethrow_exception(echec);
    }
    verifierIssuePdf(*run,
                     "facture-pdf: " + terminal +
                         ": n'est pas un fichier ordinaire (tube, périphérique ou socket)\n",
                     1, "", facturesDuLot(0, FACTURES - 1, true));
    ASSERT_FALSE(vus.empty()) << "the run was never seen";
    EXPECT_EQ(std::count(vus.begin(), vus.end(), "0"), static_cast<ptrdiff_t>(vus.size()))
        << "the terminal became the session's";
}

} // namespace
