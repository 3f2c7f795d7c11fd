// Each read drops only what the previous read left of its line: the first
// line typed is the first answer, and every line typed in answer to a
// prompt reaches that prompt's read. A read of the input that fails is no
// answer, and nothing reads the input after it.
#include "entry/discipline.hpp"
#include "entry/entry.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

namespace {

enum class Lu { entier, reel, mot, caractere, ligne34, date };

// What a read gave, and the value it stored, as text; the line and date
// reads give true or false.
struct Prise {
    std::string verdict;
    std::string valeur;
};

std::string nommer(Lecture lecture) {
    switch (lecture) {
    case Lecture::valeur:
        return "valeur";
    case Lecture::aucune:
        return "aucune";
    case Lecture::fin:
        return "fin";
    case Lecture::horsLimites:
        return "horsLimites";
    case Lecture::erreur:
        break;
    }
    return "erreur";
}

std::string nommer(bool lue) {
    return lue ? "vrai" : "faux";
}

Prise lire(Lu lu, Console *console) {
    switch (lu) {
    case Lu::entier: {
        int32_t v = 0;
        const Lecture l = lireNombre(console, &v);
        return {nommer(l), std::to_string(v)};
    }
    case Lu::reel: {
        float v = 0;
        const Lecture l = lireNombre(console, &v);
        return {nommer(l), std::to_string(v)};
    }
    case Lu::mot: {
        char mot[LONGUEUR_DESIGNATION + 1] = {};
        const Lecture l = lireMot(console, mot);
        return {nommer(l), mot};
    }
    case Lu::caractere: {
        char c = 0;
        const Lecture l = lireCaractere(console, &c);
        return {nommer(l), std::string(1, c)};
    }
    case Lu::ligne34: {
        // Not zeroed: the read itself ends the text.
        char texte[CAPACITE_TEXTE];
        std::fill(std::begin(texte), std::end(texte), '#');
        const bool lue = lireLigne(console, texte, CAPACITE_TEXTE);
        return {nommer(lue), lue ? texte : ""};
    }
    case Lu::date: {
        Date d = {};
        const bool lue = lireDate(console, &d);
        return {nommer(lue), std::to_string(d.jour) + "/" + std::to_string(d.mois) + "/" +
                                 std::to_string(d.annee)};
    }
    }
    return {};
}

struct Cas {
    const char *nom;
    std::string entree;
    Lu premiere;
    std::string valeur;   // what the first read stored
    std::string suivante; // what a line read right after it takes
};

const std::string L32(32, 'r');
const std::string L33(33, 'r');
const std::string M40 = std::string(34, 'A') + "BBBBBB";

const Cas CAS[] = {
    {"le reste d'un nombre est jete", "12 Mons\nRue\n", Lu::entier, "12", "Rue\n"},
    {"un retour chariot ne finit pas la ligne", "12\r\nRue\n", Lu::entier, "12", "Rue\n"},
    {"une virgule arrete le prix", "3,50\nsuite\n", Lu::reel, "3.000000", "suite\n"},
    {"lignes vides avant un nombre", "\n  \n\n7\nx\n", Lu::entier, "7", "x\n"},
    {"lignes vides avant une date", "\n\n05/03/2015 x\ny\n", Lu::date, "5/3/2015", "y\n"},
    {"un mot trop long est coupe", M40 + " sans fil\nsuite\n", Lu::mot, std::string(34, 'A'),
     "suite\n"},
    {"le reste d'un mot est jete", "Souris sans fil\n12.5\n", Lu::mot, "Souris", "12.5\n"},
    {"Entree seule au caractere", "\nsuite\n", Lu::caractere, "\n", "suite\n"},
    {"seul le premier caractere compte", "oui\nsuite\n", Lu::caractere, "o", "suite\n"},
    {"une tabulation au caractere", "\tz\nsuite\n", Lu::caractere, "\t", "suite\n"},
    {"32 octets et leur fin de ligne", L32 + "\n12\n", Lu::ligne34, L32 + "\n", "12\n"},
    {"33 octets laissent la fin de ligne", L33 + "\n12\n", Lu::ligne34, L33, "12\n"},
    {"33 octets dont une tabulation", L32 + "\t\n12\n", Lu::ligne34, L32 + "\t", "12\n"},
    {"une ligne vide est un texte vide", "\nsuite\n", Lu::ligne34, "\n", "suite\n"},
    {"la premiere ligne est la premiere reponse", "premiere\nseconde\n", Lu::ligne34, "premiere\n",
     "seconde\n"},
};

class Discipline : public testing::TestWithParam<Cas> {};

TEST_P(Discipline, laLigneSuivanteArriveASaLecture) {
    const Cas &cas = GetParam();
    std::string valeur, suivante;
    Passage p = passer(cas.entree, [&](Console *c) {
        valeur = lire(cas.premiere, c).valeur;
        suivante = lire(Lu::ligne34, c).valeur;
    });
    EXPECT_FALSE(p.termine);
    EXPECT_OCTETS(cas.valeur, valeur);
    EXPECT_OCTETS(cas.suivante, suivante);
}

INSTANCIER_TABLE(Lectures, Discipline, CAS);

// A line cut by the end of input is still a line; one cut by a read error
// (a failing disk, a terminal gone) is no line at all.
struct LigneInterrompue {
    const char *nom;
    std::string entree;
    FinEntree fin;
    bool lue;
    std::string texte;
};

const LigneInterrompue INTERRUPTIONS[] = {
    {"fin d'entree apres un debut de ligne", "Rue Hau", FinEntree::fin, true, "Rue Hau"},
    {"erreur apres un debut de ligne", "Rue Hau", FinEntree::erreur, false, "Rue Hau"},
    {"erreur apres une ligne entiere", "Rue\n", FinEntree::erreur, true, "Rue\n"},
    {"erreur d'emblee", "", FinEntree::erreur, false, ""},
};

class LectureInterrompue : public testing::TestWithParam<LigneInterrompue> {};

TEST_P(LectureInterrompue, uneErreurApresUnDebutDeLigneNeDonneAucuneLigne) {
    const LigneInterrompue &c = GetParam();
    char texte[CAPACITE_TEXTE] = {};
    bool lue = false;
    const Passage p = passer(
        c.entree, [&](Console *console) { lue = lireLigne(console, texte, CAPACITE_TEXTE); },
        c.fin);
    EXPECT_FALSE(p.termine);
    EXPECT_EQ(c.lue, lue);
    EXPECT_OCTETS(c.texte, texte);
}

INSTANCIER_TABLE(Discipline, LectureInterrompue, INTERRUPTIONS);

// A read of the input that fails (EIO, EAGAIN) is never an answer: the
// read that meets it, in its own bytes or in the drop of the rest before
// them, gives no value whatever it took, and the input is not read again,
// by it or by any read after it: the bytes after the failure stay unread.
struct Coupure {
    const char *nom;
    Lu lu;
    std::string avant;
    std::string apres;
    const char *verdict;
    bool apresUnReste = false;  // a number read before it left "re" of its line
    const char *date = nullptr; // the date as the failed read leaves it
};

const Coupure PANNES[] = {
    {"dans un entier", Lu::entier, "1", "2\n", "erreur"},
    {"a la fin de ligne d'un entier", Lu::entier, "12", "\n", "erreur"},
    {"dans un reel", Lu::reel, "2.", "5\n", "erreur"},
    {"dans un mot", Lu::mot, "Sour", "is\n", "erreur"},
    {"au caractere", Lu::caractere, "", "y\n", "erreur"},
    {"dans une ligne", Lu::ligne34, "Rue Ha", "ute\n", "faux"},
    {"dans une date", Lu::date, "05/0", "3/2015\n", "faux", false, "0/0/0"},
    {"a la fin de ligne d'une date", Lu::date, "05/03/2015", "\n", "faux", false, "0/0/0"},
    {"au reste avant un entier", Lu::entier, "7 re", "ste\n12\n", "erreur", true},
    {"au reste avant un reel", Lu::reel, "7 re", "ste\n2.5\n", "erreur", true},
    {"au reste avant un mot", Lu::mot, "7 re", "ste\nSouris\n", "erreur", true},
    {"au reste avant un caractere", Lu::caractere, "7 re", "ste\ny\n", "erreur", true},
    {"au reste avant une ligne", Lu::ligne34, "7 re", "ste\nRue\n", "faux", true},
    {"au reste avant une date", Lu::date, "7 re", "ste\n05/03/2015\n", "faux", true, "0/0/0"},
};

class ErreurDeLecture : public testing::TestWithParam<std::tuple<Coupure, int>> {};

TEST_P(ErreurDeLecture, nestPasUneReponseEtRienNEstLuApres) {
    const auto &[cas, erreur] = GetParam();
    Prise prise, suivante;
    const Passage p = passer(Panne{cas.avant, erreur, cas.apres}, [&](Console *c) {
        if (cas.apresUnReste) {
            ASSERT_EQ(lire(Lu::entier, c).verdict, "valeur");
        }
        prise = lire(cas.lu, c);
        suivante = lire(Lu::ligne34, c);
    });
    EXPECT_FALSE(p.termine);
    EXPECT_OCTETS("", p.sortie);
    EXPECT_EQ(cas.verdict, prise.verdict);
    if (cas.date != nullptr) {
        EXPECT_EQ(cas.date, prise.valeur);
    }
    EXPECT_EQ("faux", suivante.verdict);
    EXPECT_FALSE(p.relue);
    EXPECT_OCTETS(cas.apres, p.reste);
}

using cas::PrintTo;

INSTANTIATE_TEST_SUITE_P(Pannes, ErreurDeLecture,
                         testing::Combine(testing::ValuesIn(PANNES), testing::Values(EIO, EAGAIN)),
                         [](const auto &info) {
                             return nomDeCas(std::get<0>(info.param).nom) + "_" +
                                    strerrorname_np(std::get<1>(info.param));
                         });

TEST(Discipline, rienNestJeteAuDebutNiApresLaFinDeLEntree) {
    Passage p = passer("7", [](Console *c) {
        int32_t v = 0;
        EXPECT_EQ(lireNombre(c, &v), Lecture::valeur);
        EXPECT_EQ(v, 7);
        EXPECT_FALSE(c->restePendant);
        EXPECT_EQ(lireNombre(c, &v), Lecture::fin);
        char texte[CAPACITE_TEXTE];
        EXPECT_FALSE(lireLigne(c, texte, CAPACITE_TEXTE));
        char car = 'z';
        EXPECT_EQ(lireCaractere(c, &car), Lecture::fin);
        EXPECT_EQ(car, 'z');
    });
    EXPECT_FALSE(p.termine);
}

// Only a newline ends the line dropped, and nothing after it is taken.
struct LigneJetee {
    const char *nom;
    std::string entree;
    std::string reste;
};

const LigneJetee JETEES[] = {
    {"reste de ligne", "reste de ligne\nsuivante\n", "suivante\n"},
    {"fin de ligne seule", "\n\nsuivante\n", "\nsuivante\n"},
    {"retour chariot et fin de ligne", "\r\nsuivante\n", "suivante\n"},
    {"retour chariot dans la ligne", "a\rb\nsuivante\n", "suivante\n"},
    {"octet nul dans la ligne", std::string("a\0b\n", 4) + "suivante\n", "suivante\n"},
    {"sans fin de ligne", "sans fin de ligne", ""},
    {"entree vide", "", ""},
};

class CleanKeyboard : public testing::TestWithParam<LigneJetee> {};

TEST_P(CleanKeyboard, jusquALaFinDeLigneOuDeLEntree) {
    const LigneJetee &c = GetParam();
    const Passage p =
        passer(c.entree, [](Console *console) { EXPECT_EQ(clean_keyboard(console), 1); });
    EXPECT_FALSE(p.termine);
    EXPECT_OCTETS(c.reste, p.reste);
    EXPECT_OCTETS("", p.sortie);
}

INSTANCIER_TABLE(Lignes, CleanKeyboard, JETEES);

TEST(CleanFgets, retireLaPremiereFinDeLigne) {
    char texte[] = "Rue Haute\n";
    Passage p = passer("", [&](Console *c) { cleanFgets(c, texte); });
    EXPECT_FALSE(p.termine);
    EXPECT_OCTETS("Rue Haute", texte);
    EXPECT_OCTETS("", p.sortie);
}

TEST(CleanFgets, sansFinDeLigneLeProgrammeSArrete) {
    char texte[] = "Rue sans fin";
    Passage p = passer("", [&](Console *c) { cleanFgets(c, texte); });
    EXPECT_TRUE(p.termine);
    EXPECT_EQ(p.statut, -1);
    EXPECT_OCTETS(dialogue::ECHEC_NETTOYAGE, p.sortie);
}

// A NUL byte inside a line does not hide that its newline was taken.
TEST(Discipline, unOctetNulNeDecaleRien) {
    std::string ligne;
    Passage p = passer(std::string("a\0b\n", 4) + "suivante\n", [&](Console *c) {
        char texte[CAPACITE_TEXTE];
        lireLigne(c, texte, CAPACITE_TEXTE);
        EXPECT_FALSE(c->restePendant);
        ligne = lire(Lu::ligne34, c).valeur;
    });
    EXPECT_OCTETS("suivante\n", ligne);
}

} // namespace
