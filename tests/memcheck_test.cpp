// A whole run under valgrind's memcheck: no invalid access, no use of an
// uninitialised value, and at the end of a complete run nothing left
// allocated; a failed run leaks nothing unreachable either.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/dialogue.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace dialogue;

const char *const VALGRIND = "/usr/bin/valgrind";

// Runs the program (the shipped one unless another is given) under
// memcheck; a leak of the given kinds is an error.
Execution sousMemcheck(const std::string &entree, const char *fuites,
                       const char *programme = programmeLivre(),
                       std::vector<std::pair<std::string, std::string>> environnement = {}) {
    Lancement lancement;
    // No gdbserver: its FIFOs in /tmp are named by the process number,
    // which two runs in two PID namespaces can share.
    lancement.argv = {VALGRIND,
                      "-q",
                      "--vgdb=no",
                      "--error-exitcode=99",
                      "--leak-check=full",
                      std::string("--show-leak-kinds=") + fuites,
                      std::string("--errors-for-leak-kinds=") + fuites,
                      programme};
    lancement.entree = entree;
    lancement.environnement = std::move(environnement);
    lancement.delai = std::chrono::milliseconds(60000);
    return executer(lancement);
}

// The sanitized build has no memcheck runs (valgrind cannot run a
// sanitized program); everywhere else valgrind is required.
class Memcheck : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(access(VALGRIND, X_OK), 0) << "valgrind is missing: apt-get install valgrind";
    }
};

TEST_F(Memcheck, passageCompletSansRienLaisser) {
    Execution execution =
        sousMemcheck(ENTREE_DATE + ENTREE_CLIENT +
                         "Clavier\n25.50\n2\ny\nSouris\n10.00\n20\ny\nCable\n3.99\n5\ny\n",
                     "all");
    EXPECT_EQ(execution.statut, 0) << resume(execution);
    EXPECT_OCTETS("", execution.erreurs);
}

// A failure ends the process where it is met; what the run still holds is
// reachable, never lost.
struct PassageEchoue {
    const char *nom;
    std::string entree;
};

const PassageEchoue ECHOUES[] = {
    {"entree vide", ""},
    {"code postal en lettres", ENTREE_DATE + "Rue Haute\n12\nMons\nabc\n"},
    {"fin dans un article", ENTREE_DATE + ENTREE_CLIENT + "Clavier\n25.50\n"},
    {"rue trop longue", ENTREE_DATE + std::string(40, 'r') + "\n12\nMons\n7000\nMartin\n"},
};

class PassageEchoueSousMemcheck : public Memcheck,
                                  public testing::WithParamInterface<PassageEchoue> {};

TEST_P(PassageEchoueSousMemcheck, sansFuite) {
    Execution execution = sousMemcheck(GetParam().entree, "definite,indirect,possible");
    EXPECT_EQ(execution.statut, 255) << resume(execution);
    EXPECT_OCTETS("", execution.erreurs);
}

INSTANCIER_TABLE(Memcheck, PassageEchoueSousMemcheck, ECHOUES);

// A growth of the article array that fails releases the array before the
// run ends: with the first and with the second growth made to fail, no
// block is left without a pointer to it.
struct CroissanceImpossible {
    const char *nom;
    const char *allocation; // the one that fails: 1 is the first slot
    std::string entree;
};

const std::string UN_ARTICLE = "Clavier\n25.50\n2\ny\n";

const CroissanceImpossible CROISSANCES[] = {
    {"premiere croissance essai", "2", ENTREE_DATE + ENTREE_CLIENT + UN_ARTICLE + "Souris\n"},
    {"seconde croissance essai", "3",
     ENTREE_DATE + ENTREE_CLIENT + UN_ARTICLE + UN_ARTICLE + "Souris\n"},
};

class CroissanceSousMemcheck : public Memcheck,
                               public testing::WithParamInterface<CroissanceImpossible> {};

TEST_P(CroissanceSousMemcheck, sansBlocPerdu) {
    const CroissanceImpossible &cas = GetParam();
    Execution execution = sousMemcheck(cas.entree, "definite,indirect,possible", FACTURE_ESSAI,
                                       {{"FACTURE_ESSAI_ECHEC_ALLOCATION", cas.allocation}});
    EXPECT_EQ(execution.statut, 255) << resume(execution);
    EXPECT_TRUE(execution.sortie.ends_with(dialogue::ECHEC_CROISSANCE))
        << echapper(execution.sortie);
    EXPECT_OCTETS("", execution.erreurs);
}

INSTANCIER_TABLE(Memcheck, CroissanceSousMemcheck, CROISSANCES);

} // namespace
