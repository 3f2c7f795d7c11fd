/*
 * Runs a number reader and fscanf over the same bytes and words their first disagreement as a
 * sentence. lire performs one read on a fresh stream and reports the result, the fields and the
 * position; comparer calls it for both sides of a one-number format, and ecartDate does so for the
 * three fields of a date. Positions are compared before anything else on the common path, since
 * comparer then cuts out the text scanf consumed to decide whether the number was in range.
 * Nothing is shared between calls.
 */
#include "support/scanf_verdicts.hpp"

#include "entry/discipline.hpp"
#include "support/bytes.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// HORS_LIMITES is none of 1, 0 and EOF, so an out of range verdict that reaches the count
// comparison can never pass for agreement with fscanf.
int renduScanf(Lecture lecture) {
    switch (lecture) {
    case Lecture::valeur:
        return 1;
    case Lecture::aucune:
        return 0;
    case Lecture::fin:
    case Lecture::erreur: // scanf's input failure; the readers never give it
        return EOF;
    case Lecture::horsLimites:
        break;
    }
    return HORS_LIMITES;
}

bool entierHorsLimites(const std::string &lus) {
    // strtoll sets ERANGE but never clears errno, so a value left by an earlier call would condemn
    // a good number. The bounds are needed as well: 2147483648 fits a long long and raises no
    // ERANGE, yet is one past INT32_MAX.
    errno = 0;
    const long long nombre = strtoll(lus.c_str(), nullptr, 10);
    return errno == ERANGE || nombre < INT32_MIN || nombre > INT32_MAX;
}

bool reelHorsLimites(const std::string &lus) {
    // strtof overflows to an infinity, as for "1e39"; a number too small, such as "1e-60", is not
    // out of range here. A written "inf" would look the same, but comparer has dealt with it
    // before calling this.
    return std::isinf(strtof(lus.c_str(), nullptr));
}

namespace {

// The sentinel every field holds before a read, so that a field the read
// leaves alone is seen.
constexpr int SENTINELLE = -7;

// What a read did on a stream of its own: its count or verdict, the
// fields, and how many bytes it consumed.
template <typename R, typename T> struct Issue {
    R rendu;
    T champs;
    long consommes;
};

// R comes first because callers must name it; T and Lire are deduced. The fields start as a copy
// of depart, so both sides of a comparison begin alike.
template <typename R, typename T, typename Lire>
Issue<R, T> lire(std::string_view entree, const T &depart, Lire lecture) {
    FILE *flux = fluxDOctets(entree);
    if (flux == nullptr) {
        throw std::runtime_error(std::string("fluxDOctets: ") + strerror(errno));
    }
    Issue<R, T> issue = {R{}, depart, 0};
    issue.rendu = lecture(flux, &issue.champs);
    // The position leaves out a character that was read and pushed back: fscanf with "%d" on "12x"
    // gives 2. It must be taken before the stream is closed.
    issue.consommes = ftell(flux);
    fclose(flux);
    return issue;
}

// The range from tab to carriage return covers the five control characters that isspace accepts in
// the C locale, without its undefined behaviour on a negative char.
bool estBlanc(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The bytes an "inf" or "nan" leaves consumed: the blanks and the sign
// before its letter; -1 when the input holds no such word here.
long avantInfiniOuNan(std::string_view entree) {
    // For "  -inf" the result is 3, for "nan" it is 0: zero is a real answer, hence -1 for no such
    // word.
    size_t p = 0;
    while (p < entree.size() && estBlanc(entree[p])) {
        p++;
    }
    if (p < entree.size() && (entree[p] == '+' || entree[p] == '-')) {
        p++;
    }
    // Setting bit 0x20 turns an ASCII capital into its small letter. Only this first letter
    // counts, so "-index" gives 1 too.
    const bool lettre =
        p < entree.size() && ((entree[p] | 0x20) == 'i' || (entree[p] | 0x20) == 'n');
    return lettre ? static_cast<long>(p) : -1;
}

template <typename T> std::string enTexte(T n) {
    return std::to_string(n);
}

// Hexadecimal notation shows a float exactly, so two values that differ in their last bit never
// print alike in a failure message.
template <> std::string enTexte(float x) {
    char texte[32];
    snprintf(texte, sizeof texte, "%a", static_cast<double>(x));
    return texte;
}

// "what: A by the reader, B by scanf".
template <typename T>
std::string ecart(const char *lecteur, const char *quoi, const T &lu, const T &attendu) {
    return std::string(lecteur) + ", " + quoi + ": " + enTexte(lu) + " by the reader, " +
           enTexte(attendu) + " by scanf";
}

// What comparer needs to know of one format. The motif serves both as fscanf's pattern and as the
// name in messages; horsLimites is given the text scanf consumed.
template <typename T> struct Lecteur {
    const char *motif;
    Lecture (*scan)(FILE *, T *);
    bool (*horsLimites)(const std::string &lus);
    bool infiniEtNanRefuses;
};

template <typename T> std::string comparer(std::string_view entree, const Lecteur<T> &lecteur) {
    const char *nom = lecteur.motif;
    const T depart = SENTINELLE;
    const Issue<Lecture, T> lu = lire<Lecture>(entree, depart, lecteur.scan);
    // This case must be settled before fscanf is consulted, since "%f" accepts "inf" and "nan" as
    // numbers and the two sides would rightly differ.
    if (const long avantLettre = lecteur.infiniEtNanRefuses ? avantInfiniOuNan(entree) : -1;
        avantLettre >= 0) {
        if (lu.rendu != Lecture::aucune || lu.champs != depart) {
            return std::string(nom) + ": an inf or nan taken for a number";
        }
        return lu.consommes == avantLettre
                   ? ""
                   : ecart<long long>(nom, "characters consumed before inf or nan", lu.consommes,
                                      avantLettre);
    }
    const Issue<int, T> attendu = lire<int>(
        entree, depart, [&](FILE *flux, T *valeur) { return fscanf(flux, lecteur.motif, valeur); });
    if (lu.consommes != attendu.consommes) {
        return ecart<long long>(nom, "characters consumed", lu.consommes, attendu.consommes);
    }
    // strtoll and strtof need a terminated string and skip leading blanks themselves, so the text
    // is passed with its blanks: " 99999999999 x" gives " 99999999999".
    const std::string lus(entree.substr(0, static_cast<size_t>(attendu.consommes)));
    // Only a count of 1 means there is a number to judge. On "2147483648" fscanf counts 1, so the
    // reader must answer horsLimites and leave -7 in the field.
    if (attendu.rendu == 1 && lecteur.horsLimites(lus)) {
        return lu.rendu == Lecture::horsLimites && lu.champs == depart
                   ? ""
                   : std::string(nom) + ": a number out of range not refused";
    }
    if (renduScanf(lu.rendu) != attendu.rendu) {
        return ecart<long long>(nom, "count of values", renduScanf(lu.rendu), attendu.rendu);
    }
    // Comparing bits tells -0.0 from 0.0, which == holds equal. T must be 32 bits wide.
    if (std::bit_cast<uint32_t>(lu.champs) != std::bit_cast<uint32_t>(attendu.champs)) {
        return ecart(nom, "value stored", lu.champs, attendu.champs);
    }
    return "";
}

// An array cannot be copied or returned by value; wrapped in a struct, it can serve as the fields
// of lire.
struct Nombres {
    long long n[3];
};

} // namespace

std::string ecartEntier(std::string_view entree) {
    return comparer(entree, Lecteur<int32_t>{"%d", scanEntier, entierHorsLimites, false});
}

std::string ecartReel(std::string_view entree) {
    return comparer(entree, Lecteur<float>{"%f", scanReel, reelHorsLimites, true});
}

// The date is also read into fields that hold any number, which tells the
// numbers beyond the 32-bit range apart.
std::string ecartDate(std::string_view entree) {
    const Issue<int, Nombres> attendu = lire<int>(
        entree, Nombres{{SENTINELLE, SENTINELLE, SENTINELLE}}, [](FILE *flux, Nombres *c) {
            return fscanf(flux, "%lld/%lld/%lld", &c->n[0], &c->n[1], &c->n[2]);
        });
    const Issue<bool, Date> lu =
        lire<bool>(entree, Date{SENTINELLE, SENTINELLE, SENTINELLE}, [](FILE *flux, Date *date) {
            Console console = {flux, stdout, false};
            return lireDate(&console, date);
        });
    if (lu.consommes != attendu.consommes) {
        return ecart<long long>("date", "characters consumed", lu.consommes, attendu.consommes);
    }
    bool dansLimites = true;
    // Only the fields fscanf stored are judged. At EOF the count is negative, the loop does not
    // run and the date passes as within range.
    for (int i = 0; i < attendu.rendu; i++) {
        dansLimites =
            dansLimites && attendu.champs.n[i] >= INT32_MIN && attendu.champs.n[i] <= INT32_MAX;
    }
    // The reader's bool is held to mean "in range", not "complete": for "12/x" it must still be
    // true.
    if (lu.rendu != dansLimites) {
        return std::string("date, out of range: ") + (lu.rendu ? "taken" : "refused") +
               " by the reader, " + (dansLimites ? "within" : "beyond") + " the range for scanf";
    }
    const int32_t obtenus[3] = {lu.champs.jour, lu.champs.mois, lu.champs.annee};
    for (int i = 0; i < 3; i++) {
        // One number out of range voids the whole date: "5/6" must leave 5, 6, -7, but
        // "5/99999999999/1" must leave -7 three times.
        const bool stocke = dansLimites && i < attendu.rendu;
        const long long voulu = stocke ? attendu.champs.n[i] : SENTINELLE;
        if (obtenus[i] != voulu) {
            return ecart<long long>("date", "value stored", obtenus[i], voulu);
        }
    }
    return "";
}
