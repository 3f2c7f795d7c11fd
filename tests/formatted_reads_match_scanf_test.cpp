// The number readers consume, store and leave exactly what the C library's
// scanf does, and they tell what scanf cannot: a number beyond its range.
#include "entry/scan.hpp"
#include "support/bytes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

FILE *flux(const std::string &octets) {
    FILE *f = tmpfile();
    fwrite(octets.data(), 1, octets.size(), f);
    rewind(f);
    return f;
}

std::string reste(FILE *f) {
    std::string r;
    for (int c; (c = getc(f)) != EOF;) {
        r += static_cast<char>(c);
    }
    fclose(f);
    return r;
}

int rendu(Lecture lecture) {
    switch (lecture) {
    case Lecture::valeur:
        return 1;
    case Lecture::aucune:
        return 0;
    default:
        return EOF;
    }
}

const char *const ENTIERS[] = {
    "12\n",          "12 Mons\n",     "  \n\n 7\n", "08\n",
    "-0\n",          "+15x\n",        "-x\n",       "+\n",
    "-\n",           "  -",           "",           "\n\n",
    "abc\n",         "1000 Centre\n", "2.5\n",      "2147483647\n",
    "-2147483648\n", "\t\v\f\r9\n",   "0x10\n",
};

const char *const REELS[] = {
    "12.50\n",   "12,50\n",      "3,50\n",
    "1e\n",      "1ex",          "1e+\n",
    "1.5e-3z\n", "-x\n",         "+.\n",
    ".5\n",      "-.e\n",        "5.\n",
    "0x1p3\n",   "0x\n",         "0xg\n",
    "0x.8\n",    "0X1P-2\n",     "0x1p\n",
    "00x1\n",    "  \n\n 2.5\n", "",
    "1e5.5\n",   ".\n",          "-1.25E+2 x\n",
    "0.1\n",     "1e-50\n",      "340282346638528859811704183484516925440\n",
};

// The reader and scanf, each on its own copy of the input.
template <typename T>
void commeScanf(const std::string &entree, const char *motif, Lecture (*scan)(FILE *, T *)) {
    FILE *attendu = flux(entree);
    T valeurScanf = -7;
    int renduScanf = fscanf(attendu, motif, &valeurScanf);
    FILE *obtenu = flux(entree);
    T valeur = -7;
    Lecture lecture = scan(obtenu, &valeur);
    EXPECT_EQ(renduScanf, rendu(lecture)) << echapper(entree);
    EXPECT_EQ(memcmp(&valeurScanf, &valeur, sizeof valeur), 0)
        << echapper(entree) << ": " << valeurScanf << " / " << valeur;
    EXPECT_OCTETS(reste(attendu), reste(obtenu));
}

class EntierCommeScanf : public testing::TestWithParam<const char *> {};

TEST_P(EntierCommeScanf, memesOctetsMemeValeur) {
    commeScanf<int32_t>(GetParam(), "%d", scanEntier);
}

INSTANTIATE_TEST_SUITE_P(Entrees, EntierCommeScanf, testing::ValuesIn(ENTIERS));

class ReelCommeScanf : public testing::TestWithParam<const char *> {};

TEST_P(ReelCommeScanf, memesOctetsMemeValeur) {
    commeScanf<float>(GetParam(), "%f", scanReel);
}

INSTANTIATE_TEST_SUITE_P(Entrees, ReelCommeScanf, testing::ValuesIn(REELS));

// Where scanf would wrap a number or store an infinity, the readers refuse
// the value and consume the same characters.
struct Refus {
    const char *entree;
    Lecture lecture;
    const char *reste;
};

// The field keeps what it held.
template <typename T> void refuser(const Refus &cas, Lecture (*scan)(FILE *, T *)) {
    FILE *f = flux(cas.entree);
    T valeur = 42;
    EXPECT_EQ(scan(f, &valeur), cas.lecture) << cas.entree;
    EXPECT_EQ(valeur, 42) << cas.entree;
    EXPECT_OCTETS(cas.reste, reste(f));
}

TEST(NombreRefuse, horsLimitesOuNonFini) {
    const Refus entiers[] = {
        {"2147483648\n", Lecture::horsLimites, "\n"},
        {"-2147483649 x\n", Lecture::horsLimites, " x\n"},
        {"99999999999999999999999/5\n", Lecture::horsLimites, "/5\n"},
    };
    for (const Refus &cas : entiers) {
        refuser<int32_t>(cas, scanEntier);
    }
    const std::string tresLong = "1" + std::string(600, '0') + "\n";
    const Refus reels[] = {
        {"1e50\n", Lecture::horsLimites, "\n"},
        {"-1e39 Eur\n", Lecture::horsLimites, " Eur\n"},
        {"inf\n", Lecture::aucune, "inf\n"},
        {"-nan\n", Lecture::aucune, "nan\n"},
        // scanf swallows this newline; the reader leaves it, so the
        // operator's next line is not dropped with it.
        {"infinit\n", Lecture::aucune, "infinit\n"},
        {tresLong.c_str(), Lecture::horsLimites, "\n"},
    };
    for (const Refus &cas : reels) {
        refuser<float>(cas, scanReel);
    }
}

} // namespace
