// Article entry: the three reads of an article, the yes/no question, growth
// one element at a time up to three, and the ends of input and of memory.
#include "entry/entry.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"
#include "support/seam.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using dialogue::ARTICLE;
using dialogue::MAXIMUM;
using dialogue::PRIX;
using dialogue::QUANTITE;
using dialogue::QUESTION;
// The tables below concatenate through this reference while they are being initialised, so the
// string it names has to be built before them.
const std::string &NOM = dialogue::NOM_ARTICLE;
const std::string &ECHEC = dialogue::ECHEC_ARTICLE;

// The list as the flow hands it over: one element, not yet filled.
struct Saisie {
    ListeArticles liste;
    Passage passage;
};

// The lambda holds s by reference: when the entry moves the table or raises the count, the
// returned Saisie shows it. The element comes zeroed from calloc and belongs to the caller, who
// frees it or checks that the entry left a null pointer.
Saisie saisir(const std::string &entree) {
    Saisie s = {};
    s.liste.tableau = static_cast<Article *>(calloc(1, sizeof(Article)));
    s.liste.nombre = 1;
    s.passage = passer(entree, [&](Console *c) { encoderFacture(c, &s.liste); });
    return s;
}

class Articles : public testing::Test {
  protected:
    // The injection is a global shared by the tests of one process. croissanceImpossible does not
    // clear the failure it sets, so without this reset a later test could meet it.
    void SetUp() override {
        injectionEssai = {};
    }
    // The pointer is still null in a test that keeps its own Saisie, and free does nothing with
    // null.
    void TearDown() override {
        free(saisie.liste.tableau);
    }
    Saisie saisie = {};
};

// What is left unread: the rest of the answer's line, which the next read
// would drop, and the lines after it.
struct Reponse {
    const char *nom;
    // Typed after a first article A and before the lines of a second one, B, so the same input
    // serves a yes and a no.
    const char *ligne;
    uint32_t articles;
    std::string reste;
};

// One character decides. For "oui" the o is taken as a no and "ui" stays ahead of B; for " y" the
// blank itself is the answer, and for an empty line the newline is. After "yes" the next
// designation read drops "es", B, 2 and 2 fill the second article, and the n to the second
// question leaves just its newline.
const Reponse REPONSES[] = {
    {"n", "n\n", 1, "\nB\n2\n2\nn\n"},
    {"N", "N\n", 1, "\nB\n2\n2\nn\n"},
    {"y", "y\n", 2, "\n"},
    {"Y", "Y\n", 2, "\n"},
    {"yes", "yes\n", 2, "\n"},
    {"Yes", "Yes\n", 2, "\n"},
    {"oui", "oui\n", 1, "ui\nB\n2\n2\nn\n"},
    {"blanc puis y", " y\n", 1, "y\nB\n2\n2\nn\n"},
    {"Entree seule", "\n", 1, "B\n2\n2\nn\n"},
    // Letters one bit away from y or Y, a bit other than their case.
    {"x", "x\n", 1, "\nB\n2\n2\nn\n"},
    {"X", "X\n", 1, "\nB\n2\n2\nn\n"},
    {"q", "q\n", 1, "\nB\n2\n2\nn\n"},
    {"Q", "Q\n", 1, "\nB\n2\n2\nn\n"},
    {"i", "i\n", 1, "\nB\n2\n2\nn\n"},
    {"I", "I\n", 1, "\nB\n2\n2\nn\n"},
    // The letter after y: yes is a letter, not a range of letters.
    {"z", "z\n", 1, "\nB\n2\n2\nn\n"},
};

class Question : public Articles, public testing::WithParamInterface<Reponse> {};

TEST_P(Question, seulYouYVeutDireOui) {
    const Reponse &cas = GetParam();
    saisie = saisir(std::string("A\n1\n1\n") + cas.ligne + "B\n2\n2\nn\n");
    ASSERT_FALSE(saisie.passage.termine);
    EXPECT_EQ(saisie.liste.nombre, cas.articles);
    EXPECT_OCTETS(cas.reste, saisie.passage.reste);
}

INSTANCIER_TABLE(Reponses, Question, REPONSES);

// The third yes finds the table full: the maximum message comes in place of a fourth designation
// prompt, and Quatre stays unread behind the newline of the last answer.
TEST_F(Articles, troisArticlesPuisLeMaximum) {
    saisie = saisir("Clavier\n25.50\n2\nY\nSouris\n10\n20\ny\nCable\n-3.99\n-5\ny\nQuatre\n");
    ASSERT_FALSE(saisie.passage.termine);
    EXPECT_OCTETS(ARTICLE + QUESTION + ARTICLE + QUESTION + ARTICLE + QUESTION + MAXIMUM,
                  saisie.passage.sortie);
    // Has to be fatal: the checks below index three elements, which a shorter table would not
    // hold.
    ASSERT_EQ(saisie.liste.nombre, 3u);
    const Article *a = saisie.liste.tableau;
    EXPECT_OCTETS("Clavier", a[0].nom);
    EXPECT_EQ(a[0].prixHTVA, 25.5f);
    EXPECT_EQ(a[0].quantite, 2);
    EXPECT_OCTETS("Souris", a[1].nom);
    EXPECT_EQ(a[1].quantite, 20);
    EXPECT_OCTETS("Cable", a[2].nom);
    EXPECT_EQ(a[2].prixHTVA, -3.99f);
    EXPECT_EQ(a[2].quantite, -5);
    EXPECT_OCTETS("\nQuatre\n", saisie.passage.reste);
}

struct Valeurs {
    const char *nom;
    std::string entree;
    // Refusals show as repeated prompts: four PRIX mean three refused lines and one taken.
    std::string sortie;
    const char *designation;
    float prix;
    int32_t quantite;
};

const std::string D34(34, 'D');
// The row built on it expects the first 34 bytes as the name; the six E's must not reach the price
// read, where they would cost a second price prompt.
const std::string D40 = D34 + "EEEEEE";

// A number ends at the first character that cannot continue it: "12,50" gives 12, and ",50" is
// dropped before the quantity is read. The rows with one digit too many, such as -21474836489,
// begin with the ten digits of a limit, so a range check made one digit too early would let them
// through.
const Valeurs VALEURS[] = {
    {"designation de plusieurs mots", "Souris sans fil\n12.50\n3\nn\n", ARTICLE + QUESTION,
     "Souris", 12.5f, 3},
    {"designation de 40 octets", D40 + "\n1\n1\nn\n", ARTICLE + QUESTION, D34.c_str(), 1, 1},
    {"prix avec une virgule", "A\n12,50\n4\nn\n", ARTICLE + QUESTION, "A", 12, 4},
    {"quantite decimale", "A\n1\n2.5\nn\n", ARTICLE + QUESTION, "A", 1, 2},
    {"exposant sans chiffres", "A\n1e\n1\nn\n", ARTICLE + QUESTION, "A", 1, 1},
    {"lignes vides avant chaque valeur", "\n\nA\n\n \n7.25\n\n3\nn\n", ARTICLE + QUESTION, "A",
     7.25f, 3},
    {"zero et negatifs", "A\n0\n-3\nn\n", ARTICLE + QUESTION, "A", 0, -3},
    {"prix sans nombre", "A\nabc\n-x\n+.\n2\n1\nn\n",
     NOM + PRIX + PRIX + PRIX + PRIX + QUANTITE + QUESTION, "A", 2, 1},
    {"prix non fini", "A\ninf\nnan\n1e50\n2\n1\nn\n",
     NOM + PRIX + PRIX + PRIX + PRIX + QUANTITE + QUESTION, "A", 2, 1},
    {"quantite sans nombre ou hors limites", "A\n1\nabc\n2147483648\n-2147483649\n7\nn\n",
     NOM + PRIX + QUANTITE + QUANTITE + QUANTITE + QUANTITE + QUESTION, "A", 1, 7},
    {"quantite du minimum et un chiffre", "A\n1\n-21474836489\n7\nn\n",
     NOM + PRIX + QUANTITE + QUANTITE + QUESTION, "A", 1, 7},
    {"quantite du maximum et un chiffre", "A\n1\n21474836470\n7\nn\n",
     NOM + PRIX + QUANTITE + QUANTITE + QUESTION, "A", 1, 7},
    {"prix apres 600 zeros", "A\n" + std::string(600, '0') + "25.50\n3\nn\n", ARTICLE + QUESTION,
     "A", 25.5f, 3},
};

class Valeur : public Articles, public testing::WithParamInterface<Valeurs> {};

TEST_P(Valeur, commeTapeeOuDemandeeDeNouveau) {
    const Valeurs &cas = GetParam();
    saisie = saisir(cas.entree);
    ASSERT_FALSE(saisie.passage.termine);
    EXPECT_OCTETS(cas.sortie, saisie.passage.sortie);
    ASSERT_EQ(saisie.liste.nombre, 1u);
    EXPECT_OCTETS(cas.designation, saisie.liste.tableau[0].nom);
    EXPECT_EQ(saisie.liste.tableau[0].prixHTVA, cas.prix);
    EXPECT_EQ(saisie.liste.tableau[0].quantite, cas.quantite);
}

INSTANCIER_TABLE(Entrees, Valeur, VALEURS);

struct Fin {
    const char *nom;
    std::string entree;
    std::string sortie;
    bool echoue;
    // Compared when the entry returns; the zeros in the failing rows are not read.
    uint32_t articles;
};

// Inside an article the end of input is a failure, written after the prompt that met it. At the
// question it counts as a no: "A\n1\n1\n" keeps its one article and writes no message.
const Fin FINS[] = {
    {"a la designation", "", NOM + ECHEC, true, 0},
    {"au prix", "A\n", NOM + PRIX + ECHEC, true, 0},
    {"au prix apres un refus", "A\nabc\n", NOM + PRIX + PRIX + ECHEC, true, 0},
    {"a la quantite", "A\n1\n", ARTICLE + ECHEC, true, 0},
    {"dans le second article", "A\n1\n1\ny\nB\n", ARTICLE + QUESTION + NOM + PRIX + ECHEC, true, 0},
    {"a la question veut dire non", "A\n1\n1\n", ARTICLE + QUESTION, false, 1},
    {"a la question sans fin de ligne", "A\n1\n1", ARTICLE + QUESTION, false, 1},
};

class FinDeLEntree : public Articles, public testing::WithParamInterface<Fin> {};

TEST_P(FinDeLEntree, messageOuArticlesTapes) {
    const Fin &cas = GetParam();
    saisie = saisir(cas.entree);
    EXPECT_EQ(saisie.passage.termine, cas.echoue);
    EXPECT_OCTETS(cas.sortie, saisie.passage.sortie);
    if (cas.echoue) {
        EXPECT_EQ(saisie.passage.statut, -1);
    } else {
        EXPECT_EQ(saisie.liste.nombre, cas.articles);
    }
}

INSTANCIER_TABLE(Entrees, FinDeLEntree, FINS);

// The list arrives allocated, so the first allocation asked for here is
// the first growth.
TEST_F(Articles, croissanceImpossible) {
    // 1 refuses the growth from one element to two; 2 lets that one pass and refuses the growth to
    // three, after B has been asked for and answered.
    for (int echec : {1, 2}) {
        injectionEssai = {};
        injectionEssai.allocationEnEchec = echec;
        Saisie s = saisir("A\n1\n1\ny\nB\n2\n2\ny\nC\n3\n3\nn\n");
        EXPECT_TRUE(s.passage.termine);
        EXPECT_EQ(s.passage.statut, -1);
        std::string attendu = ARTICLE + QUESTION;
        if (echec == 2) {
            attendu += ARTICLE + QUESTION;
        }
        EXPECT_OCTETS(attendu + dialogue::ECHEC_CROISSANCE, s.passage.sortie);
        // The entry leaves no table behind on this failure, so the local Saisie has nothing to
        // free.
        EXPECT_EQ(s.liste.tableau, nullptr);
    }
}

} // namespace
