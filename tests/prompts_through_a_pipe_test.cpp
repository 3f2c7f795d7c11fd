// Standard input and standard output both pipes, as when another program
// drives this one: each prompt must arrive on the output pipe while the
// program waits for its answer, before anything of that answer is written
// (a prompt held in the output buffer makes the wait time out). Shown for
// every kind of read of a whole dialogue, whose third-article yes clears
// nothing on a pipe; and for input closed at the postal code, which ends
// with the address message and status 255; and for the working folder
// removed once the invoice file is created, which loses the invoice and ends
// with the writing message and 255. Nothing reaches standard error.
#include "support/bytes.hpp"
#include "support/corpus.hpp"
#include "support/dialogue.hpp"
#include "support/session.hpp"
#include "support/steps.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace etapes;

TEST(InvitesSurTuyau, ChaqueInviteArriveAvantSaReponse) {
    Session session(programme(), Transport::Tuyaux);
    std::string vu;
    ASSERT_NO_FATAL_FAILURE(dialoguer(session, plus(JUSQUAUX_ARTICLES, TROIS_ARTICLES), vu));
    const Issue issue = conclure(session);

    ASSERT_TRUE(issue.termine) << resume(issue);
    EXPECT_EQ(0, issue.statut);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_OCTETS(attenduDuCorpus("three_articles_then_yes.console"), issue.sortie);
    EXPECT_DOSSIER(session.dossier.chemin(),
                   {fichier(NOM_FICHIER, attenduDuCorpus("three_articles_then_yes.fichier"))});
}

TEST(InvitesSurTuyau, EntreeFermeeAuCodePostal) {
    Session session(programme(), Transport::Tuyaux);
    std::string vu;
    ASSERT_NO_FATAL_FAILURE(
        dialoguer(session, plus(JUSQUAU_CODE_POSTAL, {{INVITES_CLIENT[3], ""}}), vu));
    const Issue issue = conclure(session);

    ASSERT_TRUE(issue.termine) << resume(issue);
    EXPECT_EQ(255, issue.statut);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_OCTETS(vu + INVITES_CLIENT[4] + dialogue::ECHEC_ADRESSE, issue.sortie);
    EXPECT_DOSSIER(session.dossier.chemin(), {});
}

// Another clerk or a clean-up job removes the working folder once the
// invoice file is created: the invoice written afterwards is in no folder.
TEST(InvitesSurTuyau, DossierSupprimePendantLesArticles) {
    Session session(programme(), Transport::Tuyaux);
    std::string vu;
    ASSERT_NO_FATAL_FAILURE(dialoguer(session, JUSQUAUX_ARTICLES, vu));
    std::vector<Pas> articles = TROIS_ARTICLES;
    vu += articles.front().attendu;
    ASSERT_TRUE(attendreFin(session, vu));
    std::filesystem::remove_all(session.dossier.chemin());
    articles.front().attendu = "";
    ASSERT_NO_FATAL_FAILURE(dialoguer(session, articles, vu));
    const Issue issue = conclure(session);

    ASSERT_TRUE(issue.termine) << resume(issue);
    EXPECT_EQ(255, issue.statut);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_OCTETS(attenduDuCorpus("three_articles_then_yes.console") + dialogue::ECHEC_ECRITURE,
                  issue.sortie);
}

} // namespace
