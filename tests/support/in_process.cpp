#include "support/in_process.hpp"

#include "support/bytes.hpp"
#include "support/seam.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Input that gives its bytes, but whose reads fail with `erreur` at
// `panne`, `pannes` times.
struct EntreeFaillible {
    std::string octets;
    size_t lus;
    size_t panne;
    int erreur;
    size_t pannes;
};

ssize_t lireFaillible(void *cookie, char *tampon, size_t taille) {
    auto *entree = static_cast<EntreeFaillible *>(cookie);
    if (entree->lus == entree->panne && entree->pannes > 0) {
        entree->pannes--;
        errno = entree->erreur;
        return -1;
    }
    const size_t borne = entree->lus < entree->panne ? entree->panne : entree->octets.size();
    const size_t n = std::min(taille, borne - entree->lus);
    memcpy(tampon, entree->octets.data() + entree->lus, n);
    entree->lus += n;
    return static_cast<ssize_t>(n);
}

FILE *ouvrirFaillible(EntreeFaillible *faillible) {
    return fopencookie(faillible, "r", {lireFaillible, nullptr, nullptr, nullptr});
}

Passage passerSur(FILE *in, const std::function<void(Console *)> &operation) {
    char *tampon = nullptr;
    size_t taille = 0;
    FILE *out = open_memstream(&tampon, &taille);
    Console console = {in, out, false};
    Passage passage = {};
    injectionEssai.terminerParException = true;
    try {
        operation(&console);
    } catch (const FinDuProgramme &fin) {
        passage.termine = true;
        passage.statut = fin.statut;
    }
    fclose(out);
    passage.sortie.assign(tampon, taille);
    free(tampon);
    passage.reste = resteEtFermer(in);
    return passage;
}
} // namespace

Passage passer(const std::string &entree, const std::function<void(Console *)> &operation,
               FinEntree fin) {
    if (fin == FinEntree::fin) {
        return passerSur(fluxDOctets(entree), operation);
    }
    // Every read fails once the bytes are taken.
    EntreeFaillible faillible = {entree, 0, entree.size(), EIO, SIZE_MAX};
    return passerSur(ouvrirFaillible(&faillible), operation);
}

Passage passer(const Panne &panne, const std::function<void(Console *)> &operation) {
    EntreeFaillible faillible = {panne.avant + panne.apres, 0, panne.avant.size(), panne.erreur, 1};
    return passerSur(ouvrirFaillible(&faillible), operation);
}

std::string ecrit(const std::function<void(Console *)> &ecrire) {
    return passer("", ecrire).sortie;
}
