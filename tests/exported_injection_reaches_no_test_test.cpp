// A failure injection exported in the shell that runs the tests reaches
// the program built on the test seam alone: an in-process run, which links
// the same seam, makes its invoice as if nothing were set.
#include "support/corpus.hpp"
#include "support/dialogue.hpp"
#include "support/isolated_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Every variable the seam program reads, each set to make the run fail, and
// removed after the test.
class InjectionExportee : public testing::Test {
  protected:
    void SetUp() override {
        setenv("FACTURE_ESSAI_ECHEC_ALLOCATION", "1", 1);
        setenv("FACTURE_ESSAI_COURSE", dialogue::NOM_FICHIER.c_str(), 1);
        setenv("FACTURE_ESSAI_ECHEC", "creerExclusif:1:13,synchroniser:1:5", 1);
    }
    void TearDown() override {
        unsetenv("FACTURE_ESSAI_ECHEC_ALLOCATION");
        unsetenv("FACTURE_ESSAI_COURSE");
        unsetenv("FACTURE_ESSAI_ECHEC");
    }
};

TEST_F(InjectionExportee, unPassageEnProcessusNeLaVoitPas) {
    const IssueFacturation issue = facturerIsolement(dialogueDuCorpus("two_articles"), 0);
    EXPECT_EQ("", jugerIssue(issue).faute);
    EXPECT_EQ(0, issue.statut);
    ASSERT_EQ(1u, issue.laisses.size());
    EXPECT_EQ(dialogue::NOM_FICHIER, issue.laisses[0].nom);
    EXPECT_EQ(attenduDuCorpus("two_articles.fichier"), issue.laisses[0].contenu);
}

} // namespace
