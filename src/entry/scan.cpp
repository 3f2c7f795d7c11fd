#include "entry/scan.hpp"

#include <cmath>
#include <cstdlib>

// Longer numbers are not taken as prices; their characters are still
// consumed as scanf would.
constexpr size_t LONGUEUR_NOMBRE_MAX = 512;

static bool estBlanc(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool estChiffre(int c) {
    return c >= '0' && c <= '9';
}

static bool estChiffreHexa(int c) {
    return estChiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static void rendre(FILE *flux, int c) {
    if (c != EOF) {
        ungetc(c, flux);
    }
}

// Skips white space, newlines included; false at end of input.
static bool sauterBlancs(FILE *flux) {
    int c;
    while ((c = getc(flux)) != EOF && estBlanc(c)) {
    }
    rendre(flux, c);
    return c != EOF;
}

bool consommer(FILE *flux, int attendu) {
    int c = getc(flux);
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
    int c = getc(flux);
    bool negatif = c == '-';
    if (c == '-' || c == '+') {
        c = getc(flux);
    }
    if (!estChiffre(c)) {
        rendre(flux, c);
        return Lecture::aucune;
    }
    // The magnitude stops growing past the range; the digits are still read.
    int64_t grandeur = 0;
    for (; estChiffre(c); c = getc(flux)) {
        if (grandeur <= INT32_MAX) {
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

// The characters of a number as scanf collects them for "%f".
struct TexteNombre {
    char texte[LONGUEUR_NOMBRE_MAX + 1];
    size_t longueur;
    bool tropLong;
};

// Keeps c and reads the next character.
static int garder(FILE *flux, TexteNombre *nombre, int c) {
    if (nombre->longueur < LONGUEUR_NOMBRE_MAX) {
        nombre->texte[nombre->longueur++] = static_cast<char>(c);
    } else {
        nombre->tropLong = true;
    }
    return getc(flux);
}

// Keeps a run of digits; counts them.
static int garderChiffres(FILE *flux, TexteNombre *nombre, int c, bool hexa, int *compte) {
    while (hexa ? estChiffreHexa(c) : estChiffre(c)) {
        c = garder(flux, nombre, c);
        ++*compte;
    }
    return c;
}

// Digits, an optional point and digits, then an optional exponent marked
// by e (p in hexadecimal); scanf keeps the marker and its sign even when no digit
// follows, and the conversion then stops before them.
static int garderMantisseEtExposant(FILE *flux, TexteNombre *nombre, int c, bool hexa,
                                    int *chiffres) {
    c = garderChiffres(flux, nombre, c, hexa, chiffres);
    if (c == '.') {
        c = garderChiffres(flux, nombre, garder(flux, nombre, c), hexa, chiffres);
    }
    bool marque = (c | 0x20) == (hexa ? 'p' : 'e');
    if (*chiffres > 0 && marque) {
        c = garder(flux, nombre, c);
        if (c == '+' || c == '-') {
            c = garder(flux, nombre, c);
        }
        int exposant = 0;
        c = garderChiffres(flux, nombre, c, false, &exposant);
    }
    return c;
}

Lecture scanReel(FILE *flux, float *valeur) {
    if (!sauterBlancs(flux)) {
        return Lecture::fin;
    }
    TexteNombre nombre = {};
    int c = getc(flux);
    if (c == '+' || c == '-') {
        c = garder(flux, &nombre, c);
    }
    int chiffres = 0;
    bool hexa = false;
    if (c == '0') {
        c = garder(flux, &nombre, c);
        if ((c | 0x20) == 'x') {
            hexa = true;
            c = garder(flux, &nombre, c);
        } else {
            chiffres = 1;
        }
    }
    c = garderMantisseEtExposant(flux, &nombre, c, hexa, &chiffres);
    rendre(flux, c);
    if (chiffres == 0) {
        return Lecture::aucune;
    }
    nombre.texte[nombre.longueur] = '\0';
    float lu = strtof(nombre.texte, nullptr);
    if (nombre.tropLong || !std::isfinite(lu)) {
        return Lecture::horsLimites;
    }
    *valeur = lu;
    return Lecture::valeur;
}
