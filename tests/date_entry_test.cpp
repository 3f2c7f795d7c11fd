// Date entry: the Gregorian check for every year, the prompt repeated until
// the date is valid, partial lines keeping earlier fields, and the ends of
// input and of the 32-bit range.
#include "entry/entry.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string &INVITE = dialogue::DATE;
const std::string &ECHEC = dialogue::ECHEC_DATE;

std::string invites(int n) {
    std::string texte;
    for (int i = 0; i < n; i++) {
        texte += INVITE;
    }
    return texte;
}

// Checked on the record itself: reading a date is the business of the
// entry cases below. The last rows are the day after the last of each
// 31-day month, and the first day of months that do not exist.
struct Validite {
    Date date;
    bool valide;
};

const Validite VALIDITES[] = {
    {{29, 2, 2000}, true},       {{29, 2, 1900}, false},  {{29, 2, 2016}, true},
    {{29, 2, 2015}, false},      {{28, 2, 2015}, true},   {{30, 2, 2016}, false},
    {{29, 2, 0}, true},          {{29, 2, -4}, true},     {{29, 2, -400}, true},
    {{29, 2, -1}, false},        {{29, 2, -100}, false},  {{15, 6, 0}, true},
    {{15, 6, -44}, true},        {{31, 1, 2015}, true},   {{31, 3, 7}, true},
    {{31, 5, 2015}, true},       {{31, 7, 2015}, true},   {{31, 8, 2015}, true},
    {{31, 10, 2015}, true},      {{31, 12, 2015}, true},  {{30, 9, 2015}, true},
    {{9, 8, 2015}, true},        {{31, 4, 2015}, false},  {{31, 6, 2015}, false},
    {{31, 9, 2015}, false},      {{31, 11, 2015}, false}, {{0, 5, 2015}, false},
    {{32, 1, 2015}, false},      {{-1, 5, 2015}, false},  {{15, 0, 2015}, false},
    {{15, 13, 2015}, false},     {{15, -1, 2015}, false}, {{1, 1, INT32_MIN}, true},
    {{29, 2, INT32_MAX}, false}, {{32, 3, 2015}, false},  {{32, 5, 2015}, false},
    {{32, 7, 2015}, false},      {{32, 8, 2015}, false},  {{32, 10, 2015}, false},
    {{32, 12, 2015}, false},     {{1, 0, 2015}, false},   {{1, 13, 2015}, false},
    {{1, -1, 2015}, false},
};

TEST(DateValide, calendrierGregorien) {
    for (const Validite &cas : VALIDITES) {
        SCOPED_TRACE(std::to_string(cas.date.jour) + "/" + std::to_string(cas.date.mois) + "/" +
                     std::to_string(cas.date.annee));
        EXPECT_EQ(dateValide(&cas.date), cas.valide ? 1 : 0);
    }
}

struct Saisie {
    const char *nom;
    std::string entree;
    int invites;            // date prompts written
    Date date = {};         // the date taken
    std::string reste = {}; // what is left unread after it
    bool echoue = false;    // the run ends with the date message instead
};

const Saisie SAISIES[] = {
    {"premiere ligne", "05/03/2015\n", 1, {5, 3, 2015}, "\n"},
    {"date refusee puis acceptee", "31/06/2015\n30/06/2015\n", 2, {30, 6, 2015}, "\n"},
    {"ligne partielle", "40/05/2015\n12/05\n", 2, {12, 5, 2015}, "\n"},
    {"blanc avant la barre", "40/05/2015\n12 /06/2016\n", 2, {12, 5, 2015}, " /06/2016\n"},
    {"blancs apres les barres", "1/ 2/ 2015\n", 1, {1, 2, 2015}, "\n"},
    {"quatrieme champ", "05/03/2015/7\n", 1, {5, 3, 2015}, "/7\n"},
    // The sign is taken and the month read stops at the slash after it.
    {"signe sans chiffre", "40/05/2015\n12/-/2016\n", 2, {12, 5, 2015}, "/2016\n"},
    {"ligne sans nombre", "abc\n05/03/2015\n", 2, {5, 3, 2015}, "\n"},
    {"date valide sans fin de ligne", "05/03/2015", 1, {5, 3, 2015}, ""},
    {"annee hors limites", "5/3/99999999999\n5/3/2015\n", 2, {5, 3, 2015}, "\n"},
    // A line with a number out of range is rejected whole: the day and
    // month before it are not kept either.
    {"hors limites rejete en entier",
     "40/05/2015\n12/06/99999999999\n12\n",
     3,
     {12, 5, 2015},
     "\n"},
    {.nom = "entree vide", .entree = "", .invites = 1, .echoue = true},
    {.nom = "lignes vides puis fin", .entree = "\n\n  \n", .invites = 1, .echoue = true},
    {.nom = "fin apres une date refusee", .entree = "40/05/2015\n", .invites = 2, .echoue = true},
    {.nom = "fin dans une date refusee", .entree = "40/05/2015", .invites = 1, .echoue = true},
    {.nom = "fin apres un hors limites",
     .entree = "1/1/3000000000\n",
     .invites = 2,
     .echoue = true},
};

class SaisieDate : public testing::TestWithParam<Saisie> {};

TEST_P(SaisieDate, invitesDateEtFin) {
    const Saisie &cas = GetParam();
    Date date = {};
    Passage p = passer(cas.entree, [&](Console *c) { saisirDate(c, &date); });
    EXPECT_OCTETS(invites(cas.invites) + (cas.echoue ? ECHEC : ""), p.sortie);
    EXPECT_EQ(p.termine, cas.echoue);
    if (cas.echoue) {
        EXPECT_EQ(p.statut, -1);
        return;
    }
    EXPECT_EQ(date.jour, cas.date.jour);
    EXPECT_EQ(date.mois, cas.date.mois);
    EXPECT_EQ(date.annee, cas.date.annee);
    EXPECT_OCTETS(cas.reste, p.reste);
}

INSTANCIER_TABLE(Lignes, SaisieDate, SAISIES);

} // namespace
