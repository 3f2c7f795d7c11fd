#include "support/in_process.hpp"

#include "support/bytes.hpp"
#include "support/seam.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {
// Input that gives its bytes, then fails every read.
struct EntreeFaillible {
    std::string octets;
    size_t lus;
};

ssize_t lireFaillible(void *cookie, char *tampon, size_t taille) {
    auto *entree = static_cast<EntreeFaillible *>(cookie);
    const size_t n = std::min(taille, entree->octets.size() - entree->lus);
    if (n == 0) {
        errno = EIO;
        return -1;
    }
    entree->octets.copy(tampon, n, entree->lus);
    entree->lus += n;
    return static_cast<ssize_t>(n);
}

FILE *ouvrirEntree(const std::string &octets, FinEntree fin, EntreeFaillible *faillible) {
    if (fin == FinEntree::erreur) {
        *faillible = {octets, 0};
        return fopencookie(faillible, "r", {lireFaillible, nullptr, nullptr, nullptr});
    }
    return fluxDOctets(octets);
}
} // namespace

Passage passer(const std::string &entree, const std::function<void(Console *)> &operation,
               FinEntree fin) {
    EntreeFaillible faillible;
    FILE *in = ouvrirEntree(entree, fin, &faillible);
    Passage passage = {};
    FILE *out = fluxDeCapture(&passage.sortie);
    Console console = {in, out, false};
    injectionEssai.terminerParException = true;
    try {
        operation(&console);
    } catch (const FinDuProgramme &fin) {
        passage.termine = true;
        passage.statut = fin.statut;
    }
    fclose(out);
    passage.reste = resteEtFermer(in);
    return passage;
}

std::string ecrit(const std::function<void(Console *)> &ecrire) {
    return passer("", ecrire).sortie;
}
