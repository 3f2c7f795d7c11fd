// The program on a pseudo-terminal, driven as an operator drives it: each
// answer is typed only once its prompt is on the screen, so a prompt held
// back in a buffer fails the test at that prompt. A whole dialogue shows the
// exact screen (accented texts as UTF-8 bytes, the clear sequence right
// before the maximum message after a yes to the third article), status 0,
// nothing on standard error, and an invoice file holding what the screen
// showed. End of input typed at the start of a line (Ctrl-D): after a
// rejected date, the date message and 255; at an article's name, the
// article message, 255 and the file left empty; at the question, a no: the
// invoice with one article and 0.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/dialogue.hpp"
#include "support/session.hpp"
#include "support/steps.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace etapes;

const std::string FIN_DE_SAISIE = "\x04";

TEST(TerminalOperateur, TroisArticlesPuisOuiEffaceLEcranEtFacture) {
    const std::string facture = attenduDuCorpus("three_articles_then_yes.fichier");
    Session session(programme());
    std::string vu;
    ASSERT_NO_FATAL_FAILURE(dialoguer(session, plus(JUSQUAUX_ARTICLES, TROIS_ARTICLES), vu));
    const std::string document = aLEcran(session, dialogue::enConsole(facture));
    ASSERT_TRUE(attendreFin(session, document, 3s));
    const Issue issue = conclure(session, 3s);

    EXPECT_OCTETS(vu + dialogue::EFFACEMENT + aLEcran(session, dialogue::MAXIMUM) + document,
                  issue.sortie);
    EXPECT_EQ(0, issue.statut) << resume(issue);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_DOSSIER(session.dossier.chemin(), {fichier(NOM_FICHIER, facture)});
}

// A dialogue that ends with end of input typed, and what follows it.
struct Fin {
    const char *nom;
    std::vector<Pas> pas;
    std::string ensuite; // written by the program after the last typed line
    int statut;
    std::vector<Entree> fichiers;
};

const std::string UN_ARTICLE = attenduDuCorpus("eof_at_question.fichier");

const Fin FINS[] = {
    {.nom = "date refusee puis fin",
     .pas = {{dialogue::DATE, "40/05/2015\n"}, {dialogue::DATE, FIN_DE_SAISIE}},
     .ensuite = dialogue::ECHEC_DATE,
     .statut = 255,
     .fichiers = {}},
    {.nom = "fin au nom d'article",
     .pas = plus(JUSQUAUX_ARTICLES, {{PREMIER_NOM, FIN_DE_SAISIE}}),
     .ensuite = dialogue::ECHEC_ARTICLE,
     .statut = 255,
     .fichiers = {fichier(NOM_FICHIER, "")}},
    {.nom = "fin a la question vaut non",
     .pas = plus(JUSQUAUX_ARTICLES, {{PREMIER_NOM, "Clavier\n"},
                                     {PRIX, "25.50\n"},
                                     {QUANTITE, "2\n"},
                                     {dialogue::QUESTION, FIN_DE_SAISIE}}),
     .ensuite = dialogue::enConsole(UN_ARTICLE),
     .statut = 0,
     .fichiers = {fichier(NOM_FICHIER, UN_ARTICLE)}},
};

class FinDeSaisie : public testing::TestWithParam<Fin> {};

TEST_P(FinDeSaisie, MessageStatutEtFichier) {
    const Fin &fin = GetParam();
    Session session(programme());
    std::string vu;
    ASSERT_NO_FATAL_FAILURE(dialoguer(session, fin.pas, vu));
    const Issue issue = conclure(session, 3s);

    EXPECT_OCTETS(vu + aLEcran(session, fin.ensuite), issue.sortie);
    EXPECT_EQ(fin.statut, issue.statut) << resume(issue);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_DOSSIER(session.dossier.chemin(), fin.fichiers);
}

INSTANCIER_TABLE(TerminalOperateur, FinDeSaisie, FINS);

} // namespace
