// What the operator typed, made valid UTF-8 for the layout, byte by byte:
// a well-formed sequence (the shortest form of a scalar value, as the
// Unicode standard's table of well-formed sequences has it) is kept, any
// other byte is replaced on its own.
#include "pdf/visible_text.hpp"

namespace {

constexpr char REMPLACEMENT[] = "\uFFFD";
constexpr unsigned char SUPPRESSION = 0x7F;
constexpr unsigned char PREMIER_NON_CONTROLE = 0x20;
constexpr char32_t IMAGE_NUL = 0x2400;         // SYMBOL FOR NULL, first of the pictures
constexpr char32_t IMAGE_SUPPRESSION = 0x2421; // SYMBOL FOR DELETE
constexpr char32_t FIN_C1 = 0x9F;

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

// U+0080 to U+009F: two bytes, C2 then the control itself.
bool controleC1(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= FIN_C1;
}

} // namespace

std::string texteVisible(std::string_view octets) {
    std::string visible;
    for (size_t i = 0; i < octets.size();) {
        const auto c = static_cast<unsigned char>(octets[i]);
        if (c < PREMIER_NON_CONTROLE || c == SUPPRESSION) {
            visible += enUtf8(c == SUPPRESSION ? IMAGE_SUPPRESSION : IMAGE_NUL + c);
            ++i;
            continue;
        }
        if (c < SUPPRESSION) {
            visible += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t longueur = sequenceValide(octets, i);
        const std::string_view sequence = octets.substr(i, longueur);
        visible +=
            longueur == 0 || controleC1(sequence) ? std::string_view(REMPLACEMENT) : sequence;
        i += longueur == 0 ? 1 : longueur;
    }
    return visible;
}
