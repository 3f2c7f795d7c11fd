// The number readers consume and store what glibc's scanf does, however
// long the number. Beyond the range, where scanf's value is undefined,
// they refuse the value exactly when strtoll or strtof on the characters
// scanf consumed find it out of range, and still consume those characters.
// The rows are judged by the judge the readers' fuzz target uses
// (support/scanf_verdicts.hpp).
#include "entry/scan.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/scanf_verdicts.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>

namespace {

// A row carries no expected result: the judge works it out from scanf on the same bytes, so a new
// case needs only its input.
struct Cas {
    const char *nom;
    std::string entree;
};

const std::string Z300(300, '0');
const std::string Z600(600, '0');

// Several rows use the ASCII neighbours of accepted characters, where a range test off by one
// would show: * and , stand beside +, / comes just before 0 and : just after 9, \b just before the
// tab and \x0e just after the carriage return. "0x10" is a 0 followed by "x10", because the read
// is decimal. The literal with \x01 is split so that the digits 12 are not taken into the escape.
const Cas ENTIERS[] = {
    {"simple", "12\n"},
    {"suivi d'un mot", "12 Mons\n"},
    {"apres des lignes blanches", "  \n\n 7\n"},
    {"zero en tete", "08\n"},
    {"moins zero", "-0\n"},
    {"signe plus puis lettre", "+15x\n"},
    {"moins puis lettre", "-x\n"},
    {"etoile avant le plus", "*5\n"},
    {"virgule entre les signes", ",5\n"},
    {"plus seul", "+\n"},
    {"moins seul", "-\n"},
    {"moins en fin d'entree", "  -"},
    {"vide", ""},
    {"lignes vides", "\n\n"},
    {"lettres", "abc\n"},
    {"code postal et localite", "1000 Centre\n"},
    {"decimal", "2.5\n"},
    {"maximum", "2147483647\n"},
    {"minimum", "-2147483648\n"},
    {"blancs de controle", "\t\v\f\r9\n"},
    {"octet de controle 1", "\x01"
                            "12\n"},
    {"controle avant les blancs", "\b9\n"},
    {"controle apres les blancs", std::string("\x0e") + "9\n"},
    {"barre apres un chiffre", "09/1\n"},
    {"deux points apres un chiffre", "90:1\n"},
    {"prefixe hexadecimal", "0x10\n"},
    {"600 zeros en tete", Z600 + "42\n"},
    {"minimum apres 700 zeros", "-" + std::string(700, '0') + "2147483648\n"},
    {"maximum plus un", "2147483648\n"},
    {"minimum moins un", "-2147483649 x\n"},
    {"minimum et un chiffre", "-21474836480\n"},
    {"minimum et un neuf", "-21474836489\n"},
    {"maximum et un chiffre", "21474836470\n"},
    {"au dela de 64 bits", "99999999999999999999999/5\n"},
    {"maximum plus un apres 600 zeros", Z600 + "2147483648\n"},
    {"minimum moins un apres 600 zeros", "-" + Z600 + "2147483649\n"},
};

class EntierCommeScanf : public testing::TestWithParam<Cas> {};

// The judge returns the difference as text, empty when bytes consumed and value agree, so a
// failure prints what differed.
TEST_P(EntierCommeScanf, memesOctetsMemeValeur) {
    EXPECT_EQ("", ecartEntier(GetParam().entree));
}

INSTANCIER_TABLE(Entrees, EntierCommeScanf, ENTIERS);

// Exact decimal values: 1 + 2^-24, halfway between 1 and the next float;
// 2^-150 and 3 * 2^-150, halfway between subnormals (105 significant
// digits); 2^128 - 2^103, halfway between the largest float and 2^128.
const std::string MI_UN = "1.000000059604644775390625";
// The rows add e-150, which gives 2^-150, about 7.0e-46. A tie goes to the even neighbour, here
// zero; a single nonzero digit far behind it must give 2^-149 instead.
const std::string MI_SOUS_NORMAL =
    "70064923216240853546186479164495806564013097093825788587853414194"
    "4895541342930300743319094181060791015625";
// With e-150 this lies between 2^-149 and 2^-148, and the tie goes up to 2^-148, whose significand
// is even. Together with the value above it catches a reader that rounds ties in one fixed
// direction.
const std::string TROIS_MI_SOUS_NORMAL =
    "2101947696487225606385594374934874196920392912814773657635602425834686624028790902229957282"
    "543182373046875";
// The tie goes to 2^128, which no float holds, so the number is out of range. The row just below
// it, ending in 447 and 600 nines, still rounds to the largest float and has to be accepted.
const std::string MI_MAXIMUM = "340282356779733661637539395458142568448";

// Length and size are independent here: 1, 600 zeros and e-600 make 1, and "0.", 600 zeros and
// 15e602 make 15, so neither the digits nor the exponent can be judged alone. In hexadecimal, 1
// and 300 zeros are 2^1200, which p-1200 brings back to 1. "0x1.000001" is 1 + 2^-24 again: alone
// it rounds to 1, with a distant 1 behind it to the next float. A zero stays zero whatever its
// exponent.
const Cas REELS[] = {
    {"point decimal", "12.50\n"},
    {"virgule", "12,50\n"},
    {"virgule courte", "3,50\n"},
    {"exposant sans chiffres", "1e\n"},
    {"exposant sans chiffres en fin", "1ex"},
    {"exposant signe sans chiffres", "1e+\n"},
    {"exposant negatif puis lettre", "1.5e-3z\n"},
    {"moins puis lettre", "-x\n"},
    {"etoile avant le plus", "*5\n"},
    {"virgule entre les signes", ",5\n"},
    {"plus et point seuls", "+.\n"},
    {"plus puis nombre", "+2.5\n"},
    {"sans partie entiere", ".5\n"},
    {"moins point exposant", "-.e\n"},
    {"point final", "5.\n"},
    {"hexadecimal", "0x1p3\n"},
    {"prefixe hexadecimal seul", "0x\n"},
    {"prefixe hexadecimal puis lettre", "0xg\n"},
    {"hexadecimal sans partie entiere", "0x.8\n"},
    {"hexadecimal en capitales", "0X1P-2\n"},
    {"chiffres hexadecimaux en capitales", "0xAB\n"},
    {"chiffres hexadecimaux au dela de F", "0xFG\n"},
    {"hexadecimal exposant sans chiffres", "0x1p\n"},
    {"deux zeros puis x", "00x1\n"},
    {"zero puis y", "0y1\n"},
    {"prefixe hexadecimal et point", "0x.\n"},
    {"moins prefixe hexadecimal", "-0x\n"},
    {"moins prefixe hexadecimal point exposant", "-0x.p1\n"},
    {"e chiffre hexadecimal", "0x1e5\n"},
    {"chiffres hexadecimaux des bords", "0x09afAF\n"},
    {"barre apres un chiffre", "09/1\n"},
    {"deux points apres un chiffre", "90:1\n"},
    {"d n'est pas un exposant", "1d5\n"},
    {"hexadecimal puis barre", "0x1/1\n"},
    {"hexadecimal puis deux points", "0x1:1\n"},
    {"hexadecimal puis accent grave", "0x1`1\n"},
    {"hexadecimal puis g", "0x1g1\n"},
    {"hexadecimal puis arobase", "0x1@1\n"},
    {"hexadecimal puis G", "0x1G1\n"},
    {"apres des lignes blanches", "  \n\n 2.5\n"},
    {"vide", ""},
    {"point apres l'exposant", "1e5.5\n"},
    {"point seul", ".\n"},
    {"exposant en capitale", "-1.25E+2 x\n"},
    {"un dixieme", "0.1\n"},
    {"sous le plus petit", "1e-50\n"},
    {"le plus grand", "340282346638528859811704183484516925440\n"},
    {"au dela du plus grand", "1e50\n"},
    {"negatif au dela", "-1e39 Eur\n"},
    {"600 zeros en tete", Z600 + "25.50\n"},
    {"moins et 600 zeros", "-" + Z600 + "\n"},
    {"600 zeros de fraction", "0." + Z600 + "15e602\n"},
    {"601 chiffres", "1" + Z600 + "\n"},
    {"601 chiffres et leur exposant", "1" + Z600 + "e-600\n"},
    {"600 neuf et leur exposant", std::string(600, '9') + "e-600\n"},
    {"mi chemin", MI_UN + "\n"},
    {"mi chemin et un lointain", MI_UN + Z600 + "1\n"},
    {"mi chemin et des zeros au dela des gardes", MI_UN + Z300 + "\n"},
    {"mi chemin et un juste au dela des gardes", MI_UN + std::string(175, '0') + "1\n"},
    {"mi chemin entier et des zeros au dela des gardes",
     "1000000059604644775390625" + Z300 + "e-324\n"},
    {"mi chemin sous normal", MI_SOUS_NORMAL + "e-150\n"},
    {"mi chemin sous normal et un lointain", MI_SOUS_NORMAL + Z300 + "1e-451\n"},
    {"trois demis sous normaux", TROIS_MI_SOUS_NORMAL + "e-150\n"},
    {"mi chemin du plus grand", MI_MAXIMUM + "\n"},
    {"sous le mi chemin du plus grand",
     "340282356779733661637539395458142568447." + std::string(600, '9') + "\n"},
    {"exposant de 600 zeros", "2.5e" + Z600 + "1\n"},
    {"exposant negatif de 600 zeros", "1e-" + Z600 + "45\n"},
    {"exposant immense", "1e99999999999999999999999999\n"},
    {"exposant immense negatif", "1e-99999999999999999999999999\n"},
    {"zero a l'exposant immense", "0e99999999999999999999\n"},
    {"hexadecimal de 301 chiffres", "0x1" + Z300 + "p-1200\n"},
    {"hexadecimal de 300 f", "0x" + std::string(300, 'f') + "p-1200\n"},
    {"hexadecimal 600 zeros en tete", "0x" + Z600 + "1p0\n"},
    {"hexadecimal mi chemin", "0x1.000001\n"},
    {"hexadecimal mi chemin et un lointain", "0x1.000001" + Z300 + "1\n"},
    {"hexadecimal mi chemin et des zeros au dela des gardes", "0x1.000001" + Z300 + "\n"},
    {"hexadecimal mi chemin sous normal", "0x0.8p-149\n"},
    {"hexadecimal sous normal et un lointain", "0x0.8" + Z300 + "1p-149\n"},
    {"hexadecimal exposant immense", "0x1p99999999999999999999\n"},
    {"hexadecimal exposant immense negatif", "-0x1p-99999999999999999999\n"},
};

class ReelCommeScanf : public testing::TestWithParam<Cas> {};

// The expected value comes from strtof, so a result one float away from the correctly rounded one
// is already a difference.
TEST_P(ReelCommeScanf, memesOctetsMemeValeur) {
    EXPECT_EQ("", ecartReel(GetParam().entree));
}

INSTANCIER_TABLE(Entrees, ReelCommeScanf, REELS);

// Where scanf takes an infinity or a NaN, the readers see no number: the
// sign is consumed, the letters stay.
struct Refus {
    const char *nom;
    const char *entree;
    // What must still be readable: the input without its sign, if it had one, and with its
    // newline.
    const char *reste;
};

const Refus REFUS[] = {
    {"inf", "inf\n", "inf\n"},
    {"moins nan", "-nan\n", "nan\n"},
    {"plus INFINITY", "+INFINITY\n", "INFINITY\n"},
    // scanf swallows this newline; the reader leaves it, so the
    // operator's next line is not dropped with it.
    {"infinit inacheve", "infinit\n", "infinit\n"},
};

class NombreRefuse : public testing::TestWithParam<Refus> {};

TEST_P(NombreRefuse, infiniEtNanNeSontPasDesNombres) {
    FILE *f = fluxDOctets(GetParam().entree);
    // A mark that no row could produce: finding 42 afterwards shows that a refused read does not
    // write to its target.
    float valeur = 42;
    EXPECT_EQ(scanReel(f, &valeur), Lecture::aucune);
    EXPECT_EQ(valeur, 42);
    EXPECT_OCTETS(GetParam().reste, resteEtFermer(f));
}

INSTANCIER_TABLE(Entrees, NombreRefuse, REFUS);

// A line of one byte repeated, between a start and an end, made while it
// is read so that only the reader's own memory counts.
struct Ligne {
    std::string debut;
    char repete;
    size_t repetitions;
    std::string fin;
    // The next byte to hand out, counted from the start of the whole line. It is the only state
    // kept between two calls of produire, so a row has to start it at 0.
    size_t position;
};

// The read callback of a cookie stream: it fills at most taille bytes, goes on from the saved
// position at the next call, and returns 0 once the line is used up, which the stream takes as the
// end of input.
ssize_t produire(void *cookie, char *tampon, size_t taille) {
    Ligne *ligne = static_cast<Ligne *>(cookie);
    const size_t apresRepetes = ligne->debut.size() + ligne->repetitions;
    const size_t total = apresRepetes + ligne->fin.size();
    size_t n = 0;
    for (; n < taille && ligne->position < total; ++n, ++ligne->position) {
        const size_t p = ligne->position;
        // The position picks the part. With the start "0.", bytes 0 and 1 come from it, the
        // following ones are the repeated byte, and from apresRepetes on the index into the end
        // starts again at 0.
        tampon[n] = p < ligne->debut.size() ? ligne->debut[p]
                    : p < apresRepetes      ? ligne->repete
                                            : ligne->fin[p - apresRepetes];
    }
    return static_cast<ssize_t>(n);
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a buffer
// already freed by the reader still counts.
long picMemoireKo() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Under ctest each case is a process of its own: the peak before the read
// is that of the test alone, well below the line's size.
constexpr size_t CINQUANTE_MO = size_t{50} << 20;
// A reader that stored the line would raise the peak by some 51200 kB, far beyond this margin,
// which leaves room for the stream's buffer and small allocations.
constexpr long MARGE_KO = 4096;

// Reads the case's line with one reader.
struct Geante {
    const char *nom;
    // Takes the whole row, so that one table can hold readers of different value types behind the
    // same signature.
    void (*lire)(const Geante &cas);
    Ligne ligne; // its end is a newline, left unread
    Lecture lecture;
    // A double holds each int32_t and each float exactly, so the cast back to the reader's type
    // loses nothing. In the out-of-range rows it is -7, the value the target had before the read.
    double valeur;
};

// The reader is a template argument, so each instance is a plain function that fits in
// Geante::lire. It returns void because the fatal assertion inside needs that.
template <typename T, Lecture (*scan)(FILE *, T *)> void lireGeante(const Geante &cas) {
    // A copy, since reading advances the position and the row is const. It has to outlive the
    // stream, which keeps its address as the cookie.
    Ligne ligne = cas.ligne;
    FILE *f = fopencookie(&ligne, "r", {produire, nullptr, nullptr, nullptr});
    ASSERT_NE(f, nullptr);
    // Taken after the stream is open, so that opening it is not charged to the reader.
    const long avant = picMemoireKo();
    T valeur = -7;
    EXPECT_EQ(scan(f, &valeur), cas.lecture);
    // Measured before the rest is read, so that only the scan itself lies between the two peaks.
    EXPECT_LT(picMemoireKo() - avant, MARGE_KO);
    EXPECT_EQ(valeur, static_cast<T>(cas.valeur));
    EXPECT_OCTETS("\n", resteEtFermer(f));
}

constexpr auto ENTIER_GEANT = lireGeante<int32_t, scanEntier>;
constexpr auto REEL_GEANT = lireGeante<float, scanReel>;

// The fraction row undoes its own zeros: after 52428800 of them, 15 ends at decimal place
// 52428802, and that same exponent makes it 15 again. A reader has to count the zeros it drops to
// get there. The rows of nines are refused as out of range, yet their digits must be consumed to
// the last, leaving only the newline.
const Geante GEANTES[] = {
    {"entier apres 50 Mo de zeros",
     ENTIER_GEANT,
     {"", '0', CINQUANTE_MO, "7\n", 0},
     Lecture::valeur,
     7},
    {"entier de 50 Mo de chiffres",
     ENTIER_GEANT,
     {"", '9', CINQUANTE_MO, "\n", 0},
     Lecture::horsLimites,
     -7},
    {"reel apres 50 Mo de zeros",
     REEL_GEANT,
     {"", '0', CINQUANTE_MO, "25.50\n", 0},
     Lecture::valeur,
     25.5},
    {"reel apres 50 Mo de zeros de fraction",
     REEL_GEANT,
     {"0.", '0', CINQUANTE_MO, "15e" + std::to_string(CINQUANTE_MO + 2) + "\n", 0},
     Lecture::valeur,
     15},
    {"reel de 50 Mo de chiffres",
     REEL_GEANT,
     {"", '9', CINQUANTE_MO, "\n", 0},
     Lecture::horsLimites,
     -7},
};

class LigneGeante : public testing::TestWithParam<Geante> {};

TEST_P(LigneGeante, memoireConstanteEtVerdictJuste) {
    // The row is passed to its own function, which then finds the line and the expected result in
    // it.
    GetParam().lire(GetParam());
}

INSTANCIER_TABLE(Entrees, LigneGeante, GEANTES);

} // namespace
