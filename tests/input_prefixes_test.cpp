// End of input at every byte. For a few complete dialogues, the run on
// every prefix of the input, cut at each byte, must end with a defined
// outcome, judged as the fuzz target judges it (support/isolated_run.hpp): a
// complete invoice with status 0, or one of the program's messages with
// status -1 and the files that message leaves. What the console showed
// before those last words must be what the complete dialogue shows up to
// there: input that ends repeats, skips or alters no prompt. A run that
// does not end within a few seconds fails as a hang; a sanitizer report
// fails the suite when it is built with them.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/dialogue.hpp"
#include "support/isolated_run.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <unistd.h>

namespace {

struct Dialogue {
    const char *nom;
    std::string entree;
};

// Dialogues of the corpus.
const Dialogue DIALOGUES[] = {
    {"OneArticle", dialogueDuCorpus("one_article")},
    {"TwoArticles", dialogueDuCorpus("two_articles")},
    // Typed on a console that ends its lines with CR LF: a cut between the
    // two leaves a line without its newline.
    {"CrLfLineEnds", dialogueDuCorpus("crlf_line_ends")},
    // A yes after the third article: the maximum message, then the invoice.
    {"MaximumWithBlankLines", dialogueDuCorpus("maximum_with_blank_lines")},
    // A rejected invoice date and birthday, answers cut short or too long.
    {"RejectedDatesAndRests", dialogueDuCorpus("rejected_dates_and_rests")},
};

// The run under way, for the watchdog's message.
volatile sig_atomic_t longueurEnCours = -1;

extern "C" void signalerBlocage(int) {
    char message[64];
    const int taille = snprintf(message, sizeof message, "hang on the prefix of %d bytes\n",
                                static_cast<int>(longueurEnCours));
    (void)!write(STDERR_FILENO, message, taille);
    _exit(3);
}

IssueFacturation facturerSurveille(const std::string &entree) {
    signal(SIGALRM, signalerBlocage);
    longueurEnCours = static_cast<sig_atomic_t>(entree.size());
    alarm(10);
    IssueFacturation issue = facturerIsolement(entree, 0);
    alarm(0);
    return issue;
}

// The last words of a run that ended as defined: its message, or
// "invoice" for a complete one.
std::string finDe(const IssueFacturation &issue, const Jugement &jugement) {
    if (issue.statut == 0) {
        return "invoice";
    }
    return issue.sortie.substr(issue.sortie.size() - jugement.derniersMots);
}

class PrefixesDeLEntree : public testing::TestWithParam<Dialogue> {};

TEST_P(PrefixesDeLEntree, EveryPrefixEndsAsDefinedAfterTheSameDialogue) {
    const std::string &entree = GetParam().entree;
    const IssueFacturation complete = facturerSurveille(entree);
    const Jugement jugementComplet = jugerIssue(complete);
    ASSERT_EQ("", jugementComplet.faute);
    ASSERT_EQ(0, complete.statut) << echapper(complete.sortie);

    std::set<std::string> fins;
    for (size_t longueur = 0; longueur <= entree.size(); ++longueur) {
        const std::string prefixe = entree.substr(0, longueur);
        const IssueFacturation issue = facturerSurveille(prefixe);
        const Jugement jugement = jugerIssue(issue);
        ASSERT_EQ("", jugement.faute)
            << "input " << echapper(prefixe) << "\noutput " << echapper(issue.sortie);
        const std::string avant =
            issue.sortie.substr(0, issue.sortie.size() - jugement.derniersMots);
        ASSERT_OCTETS(avant, complete.sortie.substr(0, avant.size()))
            << "input " << echapper(prefixe);
        fins.insert(finDe(issue, jugement));
    }
    // Cutting anywhere reaches every end that input can meet.
    const std::set<std::string> attendues = {
        "invoice",
        dialogue::ECHEC_NETTOYAGE,
        dialogue::ECHEC_ADRESSE,
        dialogue::ECHEC_CONTACT,
        dialogue::ECHEC_DATE,
        dialogue::ECHEC_ARTICLE,
    };
    EXPECT_EQ(attendues, fins);
}

INSTANCIER_TABLE(Dialogues, PrefixesDeLEntree, DIALOGUES);

} // namespace
