// What the operator typed, made valid UTF-8 for the layout, byte by byte:
// a well-formed sequence (the shortest form of a scalar value, as the
// Unicode standard's table of well-formed sequences has it) is kept unless
// its character is one that cannot be shown as it stands, any other byte is
// replaced on its own.
#include "savedinvoice/visible_text.hpp"

namespace {

constexpr char REMPLACEMENT[] = "\uFFFD";
constexpr unsigned char SUPPRESSION = 0x7F;
constexpr unsigned char PREMIER_NON_CONTROLE = 0x20;
constexpr char32_t IMAGE_NUL = 0x2400;          // SYMBOL FOR NULL, first of the pictures
constexpr char32_t IMAGE_SUPPRESSION = 0x2421;  // SYMBOL FOR DELETE
constexpr char32_t IMAGE_FIN_DE_LIGNE = 0x2424; // SYMBOL FOR NEWLINE
constexpr char32_t FIN_C1 = 0x9F;
constexpr char32_t SEPARATEUR_LIGNES = 0x2028;
constexpr char32_t SEPARATEUR_PARAGRAPHES = 0x2029;
constexpr char32_t PREMIER_NON_CARACTERE_ARABE = 0xFDD0;
constexpr char32_t DERNIER_NON_CARACTERE_ARABE = 0xFDEF;
constexpr char32_t FIN_DE_PLAN = 0xFFFE; // the last two code points of a plane, masked

constexpr char ISOLAT[] = "\u2068";        // FIRST STRONG ISOLATE
constexpr char FIN_ISOLAT[] = "\u2069";    // POP DIRECTIONAL ISOLATE
constexpr char32_t ISOLAT_GAUCHE = 0x2066; // LEFT-TO-RIGHT ISOLATE
constexpr char32_t ISOLAT_PREMIER = 0x2068;
constexpr char32_t POP_ISOLAT = 0x2069;

bool suite(unsigned char c, unsigned char min, unsigned char max) {
    return c >= min && c <= max;
}

// The length of the well-formed sequence at i, or 0.
size_t sequenceValide(std::string_view octets, size_t i) {
    const auto octet = [&](size_t k) {
        return i + k < octets.size() ? static_cast<unsigned char>(octets[i + k]) : 0;
    };
    const unsigned char c = octet(0);
    // The range of the second byte after each lead byte; the others are
    // always 80 to BF.
    struct Forme {
        unsigned char premierMin, premierMax, secondMin, secondMax;
        size_t longueur;
    };
    static constexpr Forme FORMES[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
        {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Forme &forme : FORMES) {
        if (!suite(c, forme.premierMin, forme.premierMax)) {
            continue;
        }
        if (!suite(octet(1), forme.secondMin, forme.secondMax)) {
            return 0;
        }
        for (size_t k = 2; k < forme.longueur; ++k) {
            if (!suite(octet(k), 0x80, 0xBF)) {
                return 0;
            }
        }
        return forme.longueur;
    }
    return 0;
}

// A scalar value of U+0800 to U+FFFF in UTF-8.
std::string enUtf8(char32_t u) {
    return {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
            static_cast<char>(0x80 | (u & 0x3F))};
}

// The scalar value of a well-formed sequence of two to four bytes.
char32_t valeur(std::string_view sequence) {
    static constexpr unsigned char BITS_DE_TETE[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t u = static_cast<unsigned char>(sequence[0]) & BITS_DE_TETE[sequence.size()];
    for (size_t k = 1; k < sequence.size(); ++k) {
        u = (u << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    }
    return u;
}

bool nonCaractere(char32_t u) {
    return (u >= PREMIER_NON_CARACTERE_ARABE && u <= DERNIER_NON_CARACTERE_ARABE) ||
           (u & FIN_DE_PLAN) == FIN_DE_PLAN;
}

// What a well-formed sequence of two to four bytes is shown as.
std::string_view caractereVisible(std::string_view sequence, std::string *image) {
    const char32_t u = valeur(sequence);
    if (u <= FIN_C1 || nonCaractere(u)) {
        return REMPLACEMENT;
    }
    if (u == SEPARATEUR_LIGNES || u == SEPARATEUR_PARAGRAPHES) {
        *image = enUtf8(IMAGE_FIN_DE_LIGNE);
        return *image;
    }
    return sequence;
}

// Calls montrer(sequence, caractere) for each character the visible text
// of octets is made of, in order: the bytes it shows as, and the scalar
// value it stands for (0 for a picture or a replacement).
template <typename Montrer> void parcourir(std::string_view octets, Montrer montrer) {
    std::string image;
    for (size_t i = 0; i < octets.size();) {
        const auto c = static_cast<unsigned char>(octets[i]);
        if (c < PREMIER_NON_CONTROLE || c == SUPPRESSION) {
            image = enUtf8(c == SUPPRESSION ? IMAGE_SUPPRESSION : IMAGE_NUL + c);
            montrer(std::string_view(image), 0);
            ++i;
            continue;
        }
        if (c < SUPPRESSION) {
            montrer(octets.substr(i, 1), c);
            ++i;
            continue;
        }
        const size_t longueur = sequenceValide(octets, i);
        if (longueur == 0) {
            montrer(std::string_view(REMPLACEMENT), 0);
            ++i;
            continue;
        }
        const std::string_view sequence = octets.substr(i, longueur);
        const std::string_view montre = caractereVisible(sequence, &image);
        montrer(montre, montre == sequence ? valeur(sequence) : 0);
        i += longueur;
    }
}

} // namespace

std::string texteVisible(std::string_view octets) {
    std::string visible;
    parcourir(octets, [&](std::string_view montre, char32_t) { visible += montre; });
    return visible;
}

std::string texteIsole(std::string_view octets) {
    std::string isole = ISOLAT;
    int ouverts = 0; // the isolates the field opened and has not closed
    parcourir(octets, [&](std::string_view montre, char32_t u) {
        if (u == POP_ISOLAT && ouverts == 0) {
            isole += REMPLACEMENT;
            return;
        }
        ouverts += u >= ISOLAT_GAUCHE && u <= ISOLAT_PREMIER ? 1 : u == POP_ISOLAT ? -1 : 0;
        isole += montre;
    });
    for (; ouverts > 0; --ouverts) {
        isole += FIN_ISOLAT;
    }
    return isole + FIN_ISOLAT;
}
