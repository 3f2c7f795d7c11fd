/*
 * Wraps strings as C streams and words the difference between two byte strings. ecartOctets finds
 * the first differing offset, escapes both sides whole through echapper, then shows a window
 * around the offset through autour. The file named beside the expected side comes from a table
 * kept for the life of the process, which retenirOrigine fills and originesDe reads, so an origin
 * must be recorded before the comparison that should name it.
 */
#include "support/bytes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The bytes shown on each side of the first difference.
constexpr size_t CONTEXTE = 16;

std::string echapperOctet(unsigned char c) {
    switch (c) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\\':
        return "\\\\";
    case '"':
        return "\\\"";
    default:
        break;
    }
    // Bytes from 0x80 up are left as they are, so accented UTF-8 text stays legible. The unsigned
    // parameter matters: as negative chars they would pass for control characters.
    if (c < 0x20 || c == 0x7f) {
        char code[8];
        snprintf(code, sizeof code, "\\x%02x", c);
        return code;
    }
    return std::string(1, static_cast<char>(c));
}

// The bytes of one side around the offset.
std::string autour(const std::string &octets, size_t decalage) {
    // Stops at 0 rather than wrapping below it: offset 5 shows bytes 0 to 20, offset 100 shows
    // bytes 84 to 115.
    const size_t debut = decalage > CONTEXTE ? decalage - CONTEXTE : 0;
    return echapper(octets.substr(debut, decalage - debut + CONTEXTE));
}

// The files each expected text was read from, by its bytes: two files may
// hold the same.
std::map<std::string, std::vector<std::string>> &origines() {
    // Built on the first call, so it can be used even while other files' globals are being
    // initialised.
    static std::map<std::string, std::vector<std::string>> connues;
    return connues;
}

// ", as in PATH" for ecartOctets, or empty.
std::string origineDe(const std::string &octets) {
    std::string chemins;
    for (const std::string &chemin : originesDe(octets)) {
        chemins += (chemins.empty() ? ", as in " : " or ") + chemin;
    }
    return chemins;
}

ssize_t capturer(void *cookie, const char *octets, size_t taille) {
    auto *capture = static_cast<std::string *>(cookie);
    if (capture->size() + taille > PLAFOND_CAPTURE) {
        fprintf(stderr,
                "a console captured in process would pass %zu bytes, the tests' ceiling: does the "
                "operation write without end? Its first bytes: %s\n",
                PLAFOND_CAPTURE, echapper(capture->substr(0, 200)).c_str());
        abort();
    }
    capture->append(octets, taille);
    // The stream takes a smaller count as a write error, so the full size is reported.
    return static_cast<ssize_t>(taille);
}

} // namespace

FILE *fluxDeCapture(std::string *capture) {
    // No close function is given: closing the stream leaves the string to its owner. Bytes may
    // wait in the stream's buffer until it is flushed or closed.
    return fopencookie(capture, "w", {nullptr, capturer, nullptr, nullptr});
}

FILE *fluxDOctets(std::string_view octets) {
    // Reading only: the buffer is never written.
    return fmemopen(const_cast<char *>(octets.data()), octets.size(), "r");
}

std::string resteEtFermer(FILE *flux) {
    // Without this, an end-of-file mark already set could make getc return EOF at once.
    clearerr(flux);
    std::string reste;
    for (int c; (c = getc(flux)) != EOF;) {
        reste += static_cast<char>(c);
    }
    fclose(flux);
    return reste;
}

std::string echapper(const std::string &octets) {
    std::string texte = "\"";
    for (unsigned char c : octets) {
        texte += echapperOctet(c);
    }
    return texte + "\"";
}

void retenirOrigine(const std::string &octets, const std::string &chemin) {
    if (octets.empty()) {
        return; // an empty text says nothing of where it came from
    }
    std::vector<std::string> &chemins = origines()[octets];
    if (std::find(chemins.begin(), chemins.end(), chemin) == chemins.end()) {
        chemins.push_back(chemin);
    }
}

std::vector<std::string> originesDe(const std::string &octets) {
    const auto trouvee = origines().find(octets);
    return trouvee == origines().end() ? std::vector<std::string>{} : trouvee->second;
}

std::string ecartOctets(const std::string &attendu, const std::string &obtenu) {
    if (attendu == obtenu) {
        return "";
    }
    // Both ends are given, so a side that is a prefix of the other is handled: "abc" against
    // "abcd" gives offset 3.
    const size_t decalage = static_cast<size_t>(
        std::mismatch(attendu.begin(), attendu.end(), obtenu.begin(), obtenu.end()).first -
        attendu.begin());
    return "bytes differ\n  expected (" + std::to_string(attendu.size()) + " bytes" +
           origineDe(attendu) + "): " + echapper(attendu) + "\n  actual (" +
           std::to_string(obtenu.size()) + " bytes): " + echapper(obtenu) +
           "\n  first difference at byte " + std::to_string(decalage) + ": expected " +
           autour(attendu, decalage) + ", actual " + autour(obtenu, decalage);
}
