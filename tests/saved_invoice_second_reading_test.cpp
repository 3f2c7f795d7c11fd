// The reader's verdicts judged against a second reading, written here
// alone: line by line, each line sliced at its fixed places and each
// number judged by the C library's own conversions (strtol, strtof,
// strtod, snprintf) rather than the reader's. On every change of one byte of
// the worked example into one of a set,, a file that the second reading finds malformed at a
// line is refused at that line; one whose form is an invoice's is accepted,
// or refused only for its numbers' agreement, which it leaves to the
// reader's own judge.
#include "savedinvoice/saved_invoice.hpp"

#include "support/corpus.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string REGLE = "|-----------------------------------------------------------------"
                          "----------------------------|";
const std::string BLANCS(16, ' ');
const std::vector<std::string> TETE = {"Ombrelune", "Chemin des Saules 9, 6990 Brumeval", "",
                                       "Facture a payer"};
const std::string TITRES = "|         Designation              |     prixHTVA    |   Quantite   "
                           "|   10%   |   prixTVAC    |";

std::vector<std::string> lignesDe(const std::string &octets) {
    std::vector<std::string> lignes(1);
    for (const char c : octets) {
        if (c == '\n') {
            lignes.emplace_back();
        } else {
            lignes.back() += c;
        }
    }
    return lignes;
}

// What printf writes of the number the text stands for, under the pattern.
std::string ecrit(const char *motif, double valeur) {
    char tampon[400];
    snprintf(tampon, sizeof tampon, motif, valeur);
    return tampon;
}

bool entierEcrit(const std::string &texte, const char *motif) {
    if (texte.empty()) {
        return false;
    }
    char *fin = nullptr;
    const long long n = strtoll(texte.c_str(), &fin, 10);
    char tampon[40];
    snprintf(tampon, sizeof tampon, motif, static_cast<int>(n));
    return n >= INT32_MIN && n <= INT32_MAX && texte == tampon;
}

bool flottantEcrit(const std::string &texte, const char *motif) {
    const float f = strtof(texte.c_str(), nullptr);
    return std::isfinite(f) && texte == ecrit(motif, f);
}

bool doubleEcrit(const std::string &texte, const char *motif) {
    const double d = strtod(texte.c_str(), nullptr);
    return std::isfinite(d) && texte == ecrit(motif, d);
}

bool dateEcrite(const std::string &ligne) {
    const std::string libelle = "Date de facturation :";
    if (!ligne.starts_with(libelle)) {
        return false;
    }
    std::vector<std::string> parties(1);
    for (const char c : ligne.substr(libelle.size())) {
        if (c == '/') {
            parties.emplace_back();
        } else {
            parties.back() += c;
        }
    }
    return parties.size() == 3 && entierEcrit(parties[0], "%02d") &&
           entierEcrit(parties[1], "%02d") && entierEcrit(parties[2], "%02d");
}

bool texteLu(const std::string &texte, size_t capacite) {
    return texte.size() <= capacite && texte.find('\0') == std::string::npos;
}

// The client line, each label found after the previous field.
bool ligneClientLue(const std::string &ligne) {
    const char *libelles[] = {"rue : ",         "numero : ",         "localité : ",
                              "code postal : ", "numéro de tél. : ", "adresse email : "};
    const size_t capacites[] = {32, 32, 32, 0, 11, 32};
    std::vector<size_t> debuts;
    size_t ici = 0;
    for (const char *libelle : libelles) {
        ici = ligne.find(libelle, ici);
        if (ici == std::string::npos || (debuts.empty() && ici != 0)) {
            return false;
        }
        ici += std::string(libelle).size();
        debuts.push_back(ici);
    }
    for (size_t k = 0; k < debuts.size(); ++k) {
        const size_t fin = k + 1 < debuts.size()
                               ? debuts[k + 1] - std::string(libelles[k + 1]).size()
                               : ligne.size();
        const std::string champ = ligne.substr(debuts[k], fin - debuts[k]);
        if (k == 3 ? !entierEcrit(champ, "%d") : !texteLu(champ, capacites[k])) {
            return false;
        }
    }
    return true;
}

bool designationLue(const std::string &colonne) {
    const size_t debut = colonne.find_first_not_of(' ');
    for (size_t i = debut == std::string::npos ? colonne.size() : debut; i < colonne.size(); ++i) {
        if (colonne[i] == '\0' || isspace(static_cast<unsigned char>(colonne[i]))) {
            return false;
        }
    }
    return true;
}

// "|%34s|%12.2f Eur |%14d|    %c    |%12.2f   |", cut at its columns.
bool ligneArticleLue(const std::string &l) {
    return l.size() == 95 && l[0] == '|' && designationLue(l.substr(1, 34)) && l[35] == '|' &&
           flottantEcrit(l.substr(36, 12), "%12.2f") && l.substr(48, 6) == " Eur |" &&
           entierEcrit(l.substr(54, 14), "%14d") && l.substr(68, 5) == "|    " &&
           (l[73] == 'x' || l[73] == ' ') && l.substr(74, 5) == "    |" &&
           doubleEcrit(l.substr(79, 12), "%12.2f") && l.substr(91, 4) == "   |";
}

bool totalLu(const std::string &ligne) {
    const std::string libelle = "Prix totale :";
    if (!ligne.starts_with(libelle)) {
        return false;
    }
    const std::string total = ligne.substr(libelle.size());
    return total == ecrit("%f", strtof(total.c_str(), nullptr));
}

// The first line whose form is not an invoice's, or 0.
int ligneMalFormee(const std::string &octets) {
    const std::vector<std::string> l = lignesDe(octets);
    const size_t n = l.size();
    const bool justes[] = {l[0] == TETE[0],
                           n > 1 && l[1] == TETE[1],
                           n > 2 && l[2] == TETE[2],
                           n > 3 && l[3] == TETE[3],
                           n > 4 && dateEcrite(l[4]),
                           n > 5 && l[5].starts_with(" Info client :Client : ") &&
                               texteLu(l[5].substr(23), 32),
                           n > 6 && ligneClientLue(l[6]),
                           n > 7 && l[7] == REGLE + BLANCS,
                           n > 8 && l[8] == TITRES + BLANCS,
                           n > 9 && l[9] == REGLE};
    for (size_t i = 0; i < std::size(justes); ++i) {
        if (!justes[i]) {
            return static_cast<int>(std::min(i + 1, n));
        }
    }
    // The rows, one to three, down to the closing rule; then the total.
    size_t i = 10;
    while (i < n && i < 13 && l[i] != REGLE && ligneArticleLue(l[i])) {
        ++i;
    }
    if (i == 10 || i == n || l[i] != REGLE) {
        return static_cast<int>(std::min(i + 1, n));
    }
    return i + 2 == n && totalLu(l[i + 1]) ? 0 : static_cast<int>(i + 2);
}

// The reader's messages that judge the numbers' agreement, not the form.
bool messageDesNombres(const std::string &message) {
    return message.find("ne découle pas") != std::string::npos ||
           message.find("ne suit pas") != std::string::npos ||
           message.find("n'est pas un jour du calendrier") != std::string::npos;
}

// The bytes each of the example's is replaced by: one of each kind the
// reader tells apart (a NUL, white space, a newline, a sign, a point,
// digits, the mark, a bar, a letter, bytes above ASCII), so that the
// test takes a second or two.
const char OCTETS[] = {'\0', '\t', '\n', '\r', ' ', '+', '-', '.',    '0',    '1',   '5',
                       '9',  'x',  'X',  '|',  ':', 'e', 'n', '\x7f', '\xc3', '\xff'};

TEST(SecondeLecture, ChaqueOctetChangeDeLExemple) {
    const std::string exemple = attenduDuCorpus("two_articles.fichier");
    ASSERT_EQ(0, ligneMalFormee(exemple));
    int malFormes = 0;
    int acceptes = 0;
    for (size_t i = 0; i < exemple.size(); ++i) {
        for (const char octet : OCTETS) {
            std::string change = exemple;
            change[i] = octet;
            if (change == exemple) {
                continue;
            }
            const int ligne = ligneMalFormee(change);
            FactureLue lue = {};
            const std::optional<ErreurLecture> erreur = lireFacture(change, &lue);
            SCOPED_TRACE("byte " + std::to_string(i) + " set to " +
                         std::to_string(static_cast<unsigned char>(octet)));
            if (ligne != 0) {
                ++malFormes;
                ASSERT_TRUE(erreur.has_value());
                ASSERT_EQ(ligne, erreur->ligne) << erreur->message;
                ASSERT_FALSE(messageDesNombres(erreur->message)) << erreur->message;
            } else if (erreur.has_value()) {
                ASSERT_TRUE(messageDesNombres(erreur->message)) << erreur->message;
            } else {
                ++acceptes;
            }
        }
    }
    // Most changes break the form; some, in the texts typed, leave an invoice.
    EXPECT_GT(malFormes, 10000);
    EXPECT_GT(acceptes, 100);
}

} // namespace
