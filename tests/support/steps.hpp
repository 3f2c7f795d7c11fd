// The worked example typed prompt by prompt, for the tests that answer
// each prompt only once it is shown: what the program writes before each
// read, then what is typed.
#pragma once

#include "support/dialogue.hpp"
#include "support/session.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace etapes {

// The program that ships, for a session: every wait for a prompt is cut at
// five seconds.
inline Lancement programme() {
    return Lancement{.argv = {programmeLivre()}, .delai = std::chrono::seconds(5)};
}

using dialogue::INVITES_CLIENT;
using dialogue::NOM_ARTICLE;
using dialogue::NOM_FICHIER;
using dialogue::PRIX;
using dialogue::QUANTITE;
using dialogue::REPONSES_CLIENT;
// The client block, the file name, then the first article's first prompt.
inline const std::string PREMIER_NOM = dialogue::BLOC + NOM_FICHIER + "\n" + NOM_ARTICLE;

// From the date to the locality; the postal code is asked next.
inline const std::vector<Pas> JUSQUAU_CODE_POSTAL = {
    {dialogue::DATE, dialogue::ENTREE_DATE},
    {INVITES_CLIENT[0], REPONSES_CLIENT[0]},
    {INVITES_CLIENT[1], REPONSES_CLIENT[1]},
    {INVITES_CLIENT[2], REPONSES_CLIENT[2]},
};

// From the postal code to the birthday; the first article is asked next.
inline const std::vector<Pas> DU_CODE_POSTAL_AUX_ARTICLES = {
    {INVITES_CLIENT[3], REPONSES_CLIENT[3]}, {INVITES_CLIENT[4], REPONSES_CLIENT[4]},
    {INVITES_CLIENT[5], REPONSES_CLIENT[5]}, {INVITES_CLIENT[6], REPONSES_CLIENT[6]},
    {INVITES_CLIENT[7], REPONSES_CLIENT[7]},
};

// Three articles, and a yes after the third.
inline const std::vector<Pas> TROIS_ARTICLES = {
    {PREMIER_NOM, "Clavier\n"}, {PRIX, "25.50\n"}, {QUANTITE, "2\n"},  {dialogue::QUESTION, "y\n"},
    {NOM_ARTICLE, "Souris\n"},  {PRIX, "10.00\n"}, {QUANTITE, "20\n"}, {dialogue::QUESTION, "Y\n"},
    {NOM_ARTICLE, "Cable\n"},   {PRIX, "3.99\n"},  {QUANTITE, "5\n"},  {dialogue::QUESTION, "y\n"},
};

inline std::vector<Pas> plus(std::vector<Pas> debut, const std::vector<Pas> &suite) {
    debut.insert(debut.end(), suite.begin(), suite.end());
    return debut;
}

// From the date to the first article's first prompt.
inline const std::vector<Pas> JUSQUAUX_ARTICLES =
    plus(JUSQUAU_CODE_POSTAL, DU_CODE_POSTAL_AUX_ARTICLES);

} // namespace etapes
