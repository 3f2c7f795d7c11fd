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
#include "support/dialogue.hpp"
#include "support/process.hpp"
#include "support/terminal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string NOM_FICHIER = "Martin20150305_1";
const std::string EFFACEMENT = "\033[H\033[2J\033[3J";
const std::string FIN_DE_SAISIE = "\x04";

// What the program writes before it waits, then what the operator types.
struct Pas {
    std::string attendu;
    std::string tape;
};

using Dialogue = std::vector<Pas>;

// The accented prompts are spelt as bytes: they must arrive as UTF-8.
const Dialogue JUSQUAUX_ARTICLES = {
    {dialogue::DATE, "05/03/2015\n"},
    {"Encoage Client\nEntrez la rue :", "Rue Haute\n"},
    {"\nEntrez le numero :", "12\n"},
    {"\nEntrez la localit\xc3\xa9 :", "Mons\n"},
    {"\nEntrez le code postal :", "7000\n"},
    {"\nNom client :", "Martin\n"},
    {"\n Entrez le num\xc3\xa9ro de t\xc3\xa9l. :", "04 123 456\n"},
    {"\nEntrez l'adresse email :", "martin\n"},
    {"\n Anniversaire client :" + dialogue::DATE, "01/01/1980\n"},
};
const std::string NOM_ARTICLE = "\nVeuillez entrer le nom : ";
const std::string PRIX = "\nVeuillez entrer le prix a l'unite hors TVA : ";
const std::string QUANTITE = "\nVeuillez entrer la quantite desiree : ";
const std::string PREMIER_NOM = dialogue::BLOC + NOM_FICHIER + "\n" + NOM_ARTICLE;

Dialogue plus(Dialogue debut, const Dialogue &suite) {
    debut.insert(debut.end(), suite.begin(), suite.end());
    return debut;
}

// Three articles, and a yes after the third.
const Dialogue TROIS_ARTICLES = {
    {PREMIER_NOM, "Clavier\n"}, {PRIX, "25.50\n"}, {QUANTITE, "2\n"},  {dialogue::QUESTION, "y\n"},
    {NOM_ARTICLE, "Souris\n"},  {PRIX, "10.00\n"}, {QUANTITE, "20\n"}, {dialogue::QUESTION, "Y\n"},
    {NOM_ARTICLE, "Cable\n"},   {PRIX, "3.99\n"},  {QUANTITE, "5\n"},  {dialogue::QUESTION, "y\n"},
};

// The table rows of the worked example, then a third one.
const std::string LIGNE_CLAVIER = "|                           Clavier|       25.50 Eur |"
                                  "             2|         |       61.71   |\n";
const std::string LIGNE_SOURIS = "|                            Souris|       10.00 Eur |"
                                 "            20|    x    |      217.80   |\n";
const std::string LIGNE_CABLE = "|                             Cable|        3.99 Eur |"
                                "             5|         |       24.14   |\n";

// The worked example's document with other rows and total.
std::string documentAvec(const std::string &lignes, const std::string &total, int blancs) {
    const std::string modele = dialogue::document(blancs);
    const size_t debutLignes = modele.find(LIGNE_CLAVIER);
    const size_t finLignes = debutLignes + LIGNE_CLAVIER.size() + LIGNE_SOURIS.size();
    const size_t debutTotal = modele.rfind(':') + 1;
    return modele.substr(0, debutLignes) + lignes +
           modele.substr(finLignes, debutTotal - finLignes) + total;
}

// What the screen shows of program output and echo: "\n" as "\r\n".
std::string aLEcran(const std::string &texte) {
    std::string ecran;
    for (char c : texte) {
        ecran += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return ecran;
}

// The echo of a typed line; end of input is not echoed.
std::string echo(const std::string &tape) {
    return tape == FIN_DE_SAISIE ? "" : aLEcran(tape);
}

// Types each answer once the screen shows exactly the dialogue so far,
// ending with its prompt; ecran receives that screen.
void dialoguer(SessionTerminal &session, const Dialogue &pas, std::string &ecran) {
    for (const Pas &p : pas) {
        ecran += aLEcran(p.attendu);
        ASSERT_TRUE(attendreFin(session, ecran, 3s)) << "before typing " << echapper(p.tape);
        ASSERT_EQ(echapper(ecran), echapper(session.ecran));
        ASSERT_TRUE(taper(session, p.tape));
        ecran += echo(p.tape);
    }
}

Lancement facture() {
    Lancement lancement;
    lancement.argv = {programmeLivre()};
    lancement.delai = 5s;
    return lancement;
}

// The file's document from the screen's: no "\r", 16 blanks, not 10, after
// the first two table-head lines.
std::string commeLeFichier(std::string document) {
    std::string texte;
    for (size_t i = 0; i < document.size(); i++) {
        if (document.compare(i, 2, "\r\n") != 0) {
            texte += document[i];
        }
    }
    const std::string console = "|" + std::string(10, ' ') + "\n";
    for (size_t i = 0; (i = texte.find(console, i)) != std::string::npos; i += console.size()) {
        texte.replace(i, console.size(), "|" + std::string(16, ' ') + "\n");
    }
    return texte;
}

TEST(TerminalOperateur, TroisArticlesPuisOuiEffaceLEcranEtFacture) {
    SessionTerminal session(facture());
    std::string dialogueEcran;
    ASSERT_NO_FATAL_FAILURE(
        dialoguer(session, plus(JUSQUAUX_ARTICLES, TROIS_ARTICLES), dialogueEcran));
    const std::string documentEcran =
        aLEcran(documentAvec(LIGNE_CLAVIER + LIGNE_SOURIS + LIGNE_CABLE, "303.649506", 10));
    ASSERT_TRUE(attendreFin(session, documentEcran, 3s));
    const Issue issue = terminer(session, 3s);

    EXPECT_OCTETS(dialogueEcran + EFFACEMENT + aLEcran(dialogue::MAXIMUM) + documentEcran,
                  issue.sortie);
    EXPECT_EQ(0, issue.statut) << resume(issue);
    EXPECT_OCTETS("", issue.erreurs);
    const std::string montre = issue.sortie.substr(issue.sortie.rfind("Ombrelune"));
    EXPECT_EQ(decrire({fichier(NOM_FICHIER, commeLeFichier(montre))}),
              decrire(inventorier(session.dossier.chemin())));
}

// A dialogue that ends with end of input typed, and what follows it.
struct Fin {
    const char *nom;
    Dialogue pas;
    std::string ensuite; // written by the program after the last typed line
    int statut;
    std::vector<Entree> fichiers;
};

const std::string UN_ARTICLE = documentAvec(LIGNE_CLAVIER, "61.709999", 10);

const Fin FINS[] = {
    {"date refusee puis fin",
     {{dialogue::DATE, "40/05/2015\n"}, {dialogue::DATE, FIN_DE_SAISIE}},
     "\nErreur lors de l'encodage de la date",
     255,
     {}},
    {"fin au nom d'article",
     plus(JUSQUAUX_ARTICLES, {{PREMIER_NOM, FIN_DE_SAISIE}}),
     "\nErreur lors de l'encodage de l'article",
     255,
     {fichier(NOM_FICHIER, "")}},
    {"fin a la question vaut non",
     plus(JUSQUAUX_ARTICLES, {{PREMIER_NOM, "Clavier\n"},
                              {PRIX, "25.50\n"},
                              {QUANTITE, "2\n"},
                              {dialogue::QUESTION, FIN_DE_SAISIE}}),
     UN_ARTICLE,
     0,
     {fichier(NOM_FICHIER, commeLeFichier(UN_ARTICLE))}},
};

void PrintTo(const Fin &fin, std::ostream *flux) {
    *flux << fin.nom;
}

class FinDeSaisie : public testing::TestWithParam<Fin> {};

TEST_P(FinDeSaisie, MessageStatutEtFichier) {
    const Fin &fin = GetParam();
    SessionTerminal session(facture());
    std::string dialogueEcran;
    ASSERT_NO_FATAL_FAILURE(dialoguer(session, fin.pas, dialogueEcran));
    const Issue issue = terminer(session, 3s);

    EXPECT_OCTETS(dialogueEcran + aLEcran(fin.ensuite), issue.sortie);
    EXPECT_EQ(fin.statut, issue.statut) << resume(issue);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_EQ(decrire(fin.fichiers), decrire(inventorier(session.dossier.chemin())));
}

INSTANTIATE_TEST_SUITE_P(TerminalOperateur, FinDeSaisie, testing::ValuesIn(FINS),
                         NOMMER_PAR_DESCRIPTION(Fin));

} // namespace
