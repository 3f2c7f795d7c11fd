// Every error number facture-pdf can name in a message has the French text
// of the C library itself: each is compared with the translation that the
// C library's own French catalog (libc.mo, Debian's libc-l10n) gives for
// strerror's English text, this process never leaving the C locale. A
// number the C library does not know is "Erreur inconnue" and the number,
// as the catalog translates "Unknown error ".
#include "pdf/pdf.hpp"

#include "support/directory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr char CATALOGUE[] = "/usr/share/locale/fr/LC_MESSAGES/libc.mo";

uint32_t mot(const std::string &octets, size_t position) {
    uint32_t valeur = 0;
    memcpy(&valeur, octets.data() + position, sizeof valeur);
    return valeur;
}

std::string chaine(const std::string &octets, size_t table, uint32_t rang) {
    return octets.substr(mot(octets, table + 8 * rang + 4), mot(octets, table + 8 * rang));
}

// The translations of a GNU message catalog, each English text to its
// French one; the catalog is in this machine's byte order, as Debian
// builds it.
std::map<std::string, std::string> traductions(const std::string &octets) {
    EXPECT_EQ(mot(octets, 0), 0x950412deU) << "not a GNU message catalog";
    std::map<std::string, std::string> textes;
    for (uint32_t rang = 0; rang < mot(octets, 8); ++rang) {
        textes[chaine(octets, mot(octets, 12), rang)] = chaine(octets, mot(octets, 16), rang);
    }
    return textes;
}

TEST(TextesErreur, SontCeuxDuCatalogueFrancaisDeLaBibliothequeC) {
    if (access(CATALOGUE, R_OK) != 0) {
        GTEST_SKIP() << CATALOGUE << " is missing: apt-get install libc-l10n";
    }
    const std::map<std::string, std::string> francais = traductions(lireFichier(CATALOGUE));
    const std::string inconnue = francais.at("Unknown error ");
    int nommees = 0;
    for (int erreur = 1; erreur < 512; ++erreur) {
        SCOPED_TRACE(erreur);
        if (strerrorname_np(erreur) == nullptr) {
            EXPECT_EQ(texteErreur(erreur), inconnue + std::to_string(erreur));
            continue;
        }
        ++nommees;
        const auto traduit = francais.find(strerror(erreur));
        ASSERT_NE(traduit, francais.end()) << strerror(erreur);
        EXPECT_EQ(texteErreur(erreur), traduit->second) << strerrorname_np(erreur);
    }
    // Linux's numbers as glibc 2.36 names them, at least: the loop ran over
    // them all.
    EXPECT_GE(nommees, 131);
}

} // namespace
