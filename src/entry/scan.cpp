#include "entry/scan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The magnitude of a "%d" number stops growing once past the largest a
// field can take, the 2^31 of a negative number; its digits are still read.
constexpr int64_t GRANDEUR_MAX = int64_t{INT32_MAX} + 1;

// Significant digits kept of a "%f" number, in either base. Rounding to
// single precision never needs more: a float, or a point halfway between
// two floats, has at most 113 significant decimal digits (the smallest
// subnormals have the most), and fewer hexadecimal ones.
constexpr int CHIFFRES_GARDES = 200;

// Beyond this exponent, any mantissa of the kept digits gives 0 or an
// infinity, in either base: the rebuilt number never needs a larger one.
constexpr int64_t EXPOSANT_EXTREME = 4 * CHIFFRES_GARDES + 200;

// The typed exponent stops growing here: no line holds enough digits to
// bring it back within the extreme, and ten times it still fits.
constexpr int64_t EXPOSANT_SATURE = INT64_MAX / 20;

static bool estBlanc(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool estChiffre(int c) {
    return c >= '0' && c <= '9';
}

static bool estChiffreHexa(int c) {
    return estChiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The next character, or EOF. Once a read of the stream has failed, it is
// not read again, where getc would try again: a read that met the failure
// goes no further, not even on to a date's next number.
static int prendre(FILE *flux) {
    return ferror(flux) ? EOF : getc(flux);
}

static void rendre(FILE *flux, int c) {
    if (c != EOF) {
        ungetc(c, flux);
    }
}

// Skips white space, newlines included; false at end of input.
static bool sauterBlancs(FILE *flux) {
    int c;
    while ((c = prendre(flux)) != EOF && estBlanc(c)) {
    }
    rendre(flux, c);
    return c != EOF;
}

bool consommer(FILE *flux, int attendu) {
    int c = prendre(flux);
    if (c == attendu) {
        return true;
    }
    rendre(flux, c);
    return false;
}

Lecture scanEntier(FILE *flux, int32_t *valeur) {
    if (!sauterBlancs(flux)) {
        return Lecture::fin;
    }
    int c = prendre(flux);
    bool negatif = c == '-';
    if (c == '-' || c == '+') {
        c = prendre(flux);
    }
    if (!estChiffre(c)) {
        rendre(flux, c);
        return Lecture::aucune;
    }
    int64_t grandeur = 0;
    for (; estChiffre(c); c = prendre(flux)) {
        if (grandeur <= GRANDEUR_MAX) {
            grandeur = grandeur * 10 + (c - '0');
        }
    }
    rendre(flux, c);
    int64_t nombre = negatif ? -grandeur : grandeur;
    if (nombre < INT32_MIN || nombre > INT32_MAX) {
        return Lecture::horsLimites;
    }
    *valeur = static_cast<int32_t>(nombre);
    return Lecture::valeur;
}

// A "%f" number as far as it has been read: its value is the kept digits,
// read as an integer, times the base to the power `exposant` (a power of
// ten, or of two in hexadecimal), plus a non-zero rest when one is noted.
struct NombreReel {
    bool negatif;
    bool hexa;
    bool point;
    bool chiffreLu; // a digit of the mantissa, the 0 of "0x" apart
    char gardes[CHIFFRES_GARDES];
    int nombreGardes;
    bool resteNonNul; // a digit past the kept ones is not 0
    int64_t exposant;
};

// The power of the base one digit stands for.
static int pas(const NombreReel *nombre) {
    return nombre->hexa ? 4 : 1;
}

// Leading zeros are not kept, and past the kept digits only whether the
// rest is zero counts; every digit still moves the exponent as it must.
static void prendreChiffre(NombreReel *nombre, int c) {
    nombre->chiffreLu = true;
    if (nombre->nombreGardes == CHIFFRES_GARDES) {
        nombre->resteNonNul = nombre->resteNonNul || c != '0';
        nombre->exposant += nombre->point ? 0 : pas(nombre);
        return;
    }
    if (nombre->nombreGardes > 0 || c != '0') {
        nombre->gardes[nombre->nombreGardes++] = static_cast<char>(c);
    }
    nombre->exposant -= nombre->point ? pas(nombre) : 0;
}

static int lireChiffres(FILE *flux, NombreReel *nombre, int c) {
    while (nombre->hexa ? estChiffreHexa(c) : estChiffre(c)) {
        prendreChiffre(nombre, c);
        c = prendre(flux);
    }
    return c;
}

// Digits, then an optional point and digits.
static int lireMantisse(FILE *flux, NombreReel *nombre, int c) {
    c = lireChiffres(flux, nombre, c);
    if (c == '.') {
        nombre->point = true;
        c = lireChiffres(flux, nombre, prendre(flux));
    }
    return c;
}

// The exponent after its marker, in decimal digits. scanf takes the marker
// and its sign even when no digit follows; the number then has none.
static int lireExposant(FILE *flux, NombreReel *nombre) {
    int c = prendre(flux);
    bool negatif = c == '-';
    if (c == '+' || c == '-') {
        c = prendre(flux);
    }
    int64_t tape = 0;
    for (; estChiffre(c); c = prendre(flux)) {
        tape = std::min(tape * 10 + (c - '0'), EXPOSANT_SATURE);
    }
    nombre->exposant += negatif ? -tape : tape;
    return c;
}

// The number rebuilt short, a 1 standing for a non-zero rest, and rounded
// by strtof as the whole text would be; scanf puts the sign on afterwards.
static float convertir(const NombreReel *nombre) {
    const bool reste = nombre->resteNonNul;
    const int64_t exposant = std::clamp(nombre->exposant - (reste ? pas(nombre) : 0),
                                        -EXPOSANT_EXTREME, EXPOSANT_EXTREME);
    const bool zero = nombre->nombreGardes == 0;
    char texte[CHIFFRES_GARDES + 32];
    snprintf(texte, sizeof texte, "%s%.*s%s%c%lld", nombre->hexa ? "0x" : "",
             zero ? 1 : nombre->nombreGardes, zero ? "0" : nombre->gardes, reste ? "1" : "",
             nombre->hexa ? 'p' : 'e', static_cast<long long>(exposant));
    const float lu = strtof(texte, nullptr);
    return nombre->negatif ? -lu : lu;
}

// An optional sign, a mantissa in decimal or after "0x" in hexadecimal,
// then, once a digit has come, an optional exponent marked by e (p in
// hexadecimal). "0x" alone is no number, but "0x." is zero.
Lecture scanReel(FILE *flux, float *valeur) {
    if (!sauterBlancs(flux)) {
        return Lecture::fin;
    }
    NombreReel nombre = {};
    int c = prendre(flux);
    if (c == '+' || c == '-') {
        nombre.negatif = c == '-';
        c = prendre(flux);
    }
    if (c == '0') {
        c = prendre(flux);
        if ((c | 0x20) == 'x') {
            nombre.hexa = true;
            c = prendre(flux);
        } else {
            prendreChiffre(&nombre, '0');
        }
    }
    c = lireMantisse(flux, &nombre, c);
    if (nombre.chiffreLu && (c | 0x20) == (nombre.hexa ? 'p' : 'e')) {
        c = lireExposant(flux, &nombre);
    }
    rendre(flux, c);
    if (!nombre.chiffreLu && !(nombre.hexa && nombre.point)) {
        return Lecture::aucune;
    }
    const float lu = convertir(&nombre);
    if (!std::isfinite(lu)) {
        return Lecture::horsLimites;
    }
    *valeur = lu;
    return Lecture::valeur;
}
