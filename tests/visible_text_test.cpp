// What was typed, made fit for the layout: valid UTF-8 kept, every other
// byte one U+FFFD, the control bytes their pictures; nothing dropped.
#include "savedinvoice/visible_text.hpp"

#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CasVisible {
    const char *nom;
    std::string octets;
    std::string visible;
};

// Must stay above VISIBLES: both are initialised at run time in order of definition, and the
// table's rows concatenate this string. Being a std::string is what lets + join it to literals.
const std::string FFFD = "\uFFFD";

const CasVisible VISIBLES[] = {
    {"ascii", "Martin 04/123", "Martin 04/123"},
    {"vide", "", ""},
    {"accents et euro", "Café Noël €", "Café Noël €"},
    {"lettre et accent combinant", "e\xcc\x81", "e\xcc\x81"},
    {"sequences de quatre octets", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbd",
     "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbd"},
    {"non-caracteres de fin de plan", "\xef\xbf\xbe\xef\xbf\xbf\xf0\x9f\xbf\xbe\xf4\x8f\xbf\xbf",
     FFFD + FFFD + FFFD + FFFD},
    {"non-caracteres arabes et leurs voisins", "\ufdcf\ufdd0\ufdef\ufdf0\ufffd\U0001fffd",
     "\ufdcf" + FFFD + FFFD + "\ufdf0\ufffd\U0001fffd"},
    {"separateurs de ligne et de paragraphe", "a\u2028b\u2029", "a␤b␤"},
    {"controles de sens gardes", "\u202eabc\u2067", "\u202eabc\u2067"},
    {"espace insecable gardee", "\xc2\xa0", "\xc2\xa0"},
    {"controles C0", std::string("\x00\x01\t\n\r\x1b\x1f", 7), "␀␁␉␊␍␛␟"},
    {"suppression",
     "a\x7f"
     "b",
     "a␡b"},
    {"controle C1", "\xc2\x80\xc2\x85\xc2\x9f", FFFD + FFFD + FFFD},
    {"octet seul", "\xff", FFFD},
    {"debut de sequence coupe", "Caf\xc3", "Caf" + FFFD},
    {"sequence de trois coupee apres deux", "\xe2\x82", FFFD + FFFD},
    {"suite sans debut", "\x80\xbf", FFFD + FFFD},
    {"debut suivi d'un ascii", "\xc3(", FFFD + "("},
    {"forme trop longue de deux", "\xc0\xaf", FFFD + FFFD},
    {"forme trop longue de trois", "\xe0\x80\xaf", FFFD + FFFD + FFFD},
    {"forme trop longue de quatre", "\xf0\x80\x80\xaf", FFFD + FFFD + FFFD + FFFD},
    {"surrogat", "\xed\xa0\x80", FFFD + FFFD + FFFD},
    {"au-dela de U+10FFFF", "\xf4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
    {"octets jamais UTF-8", "\xf5\xf8\xfe", FFFD + FFFD + FFFD},
    {"sequence invalide puis valide", "\xe2\x28\xa1\xc3\xa9", FFFD + "(" + FFFD + "é"},
};

class Visible : public testing::TestWithParam<CasVisible> {};

// UTF-8 validity has no check of its own here; it rests on the expected strings in the table being
// valid.
TEST_P(Visible, rienDePerduEtUtf8Valide) {
    const CasVisible &cas = GetParam();
    EXPECT_OCTETS(cas.visible, texteVisible(cas.octets));
}

INSTANCIER_TABLE(Textes, Visible, VISIBLES);

const CasVisible ISOLES[] = {
    {"vide", "", "\u2068\u2069"},
    {"texte visible entre ses isolats", "a\x01\u2028", "\u2068a␁␤\u2069"},
    {"forcage laisse ouvert", "Rue Haute\u202e", "\u2068Rue Haute\u202e\u2069"},
    {"isolats ouverts fermes avant le sien", "\u2066a\u2067b\u2068",
     "\u2068\u2066a\u2067b\u2068\u2069\u2069\u2069\u2069"},
    {"fin d isolat sans debut", "a\u2069b", "\u2068a" + FFFD + "b\u2069"},
    {"fin d isolat apres le sien", "\u2067a\u2069\u2069", "\u2068\u2067a\u2069" + FFFD + "\u2069"},
    // U+2065 and U+206A, beside the isolates, are not among them.
    {"les voisins des isolats n en ouvrent pas", "\u2065a\u206a", "\u2068\u2065a\u206a\u2069"},
};

class Isole : public testing::TestWithParam<CasVisible> {};

TEST_P(Isole, leChampNeDebordeJamaisDeSesIsolats) {
    const CasVisible &cas = GetParam();
    EXPECT_OCTETS(cas.visible, texteIsole(cas.octets));
}

INSTANCIER_TABLE(Champs, Isole, ISOLES);

// Every sequence of one and two bytes, every one of three that starts
// with E0 to EF, and those of four that start with F0 to F7 followed by
// any byte and by two of 41, 80, BF and C0, judged against Python's own
// UTF-8 decoder: each byte of what it rejects becomes one U+FFFD, and the
// characters it decodes are shown by the rules above, written here apart.
// Python writes each case as the lengths of the bytes and of their
// visible text, then both.
constexpr char ORACLE[] = R"(
import codecs, sys
codecs.register_error('parOctet', lambda e: ('\ufffd' * (e.end - e.start), e.end))
NON = {p * 0x10000 + f for p in range(17) for f in (0xFFFE, 0xFFFF)} | set(range(0xFDD0, 0xFDF0))
def visible(octets):
    out = []
    for c in octets.decode('utf-8', 'parOctet'):
        u = ord(c)
        if u < 0x20: out.append(chr(0x2400 + u))
        elif u == 0x7F: out.append('\u2421')
        elif 0x80 <= u <= 0x9F or u in NON: out.append('\ufffd')
        elif u in (0x2028, 0x2029): out.append('\u2424')
        else: out.append(c)
    return ''.join(out).encode()
def suites():
    for a in range(256): yield bytes([a])
    for a in range(256):
        for b in range(256): yield bytes([a, b])
    for a in range(0xE0, 0xF0):
        for b in range(256):
            for c in range(256): yield bytes([a, b, c])
    for a in range(0xF0, 0xF8):
        for b in range(256):
            for c in (0x41, 0x80, 0xBF, 0xC0):
                for d in (0x41, 0x80, 0xBF, 0xC0): yield bytes([a, b, c, d])
tampon = bytearray()
for s in suites():
    v = visible(s)
    tampon += bytes([len(s), len(v)]) + s + v
sys.stdout.buffer.write(tampon)
)";

TEST(Visible, chaqueSuiteDeUnAQuatreOctetsCommeLeDecodeurDePython) {
    Lancement lancement{{"/usr/bin/python3", "-c", ORACLE}};
    lancement.delai = std::chrono::milliseconds(120000);
    const Execution python = executer(lancement);
    ASSERT_EQ(resume(python), "exit 0") << python.erreurs;
    const std::string &cas = python.sortie;
    size_t suites = 0;
    size_t ecarts = 0;
    for (size_t i = 0; i + 2 <= cas.size(); ++suites) {
        const size_t longueur = static_cast<unsigned char>(cas[i]);
        const size_t longueurVisible = static_cast<unsigned char>(cas[i + 1]);
        const std::string octets = cas.substr(i + 2, longueur);
        const std::string attendu = cas.substr(i + 2 + longueur, longueurVisible);
        i += 2 + longueur + longueurVisible;
        if (texteVisible(octets) != attendu && ++ecarts <= 5) {
            EXPECT_OCTETS(attendu, texteVisible(octets)) << "for the bytes " << echapper(octets);
        }
    }
    EXPECT_EQ(ecarts, 0U);
    EXPECT_EQ(suites, 1147136U);
}

} // namespace
