/*
 * Runs an operation on a Console made of two streams and gathers what it wrote, what it left
 * unread and how it ended. Both overloads of passer prepare the input stream and hand it to
 * passerSur, which catches FinDuProgramme. Failing input is a custom stream whose read callback
 * keeps its position in an EntreeFaillible, which lives on the stack of passer for the whole run.
 */
#include "support/in_process.hpp"

#include "support/bytes.hpp"
#include "support/seam.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {
// Input that gives its bytes, but whose reads fail with `erreur` at
// `panne`, `pannes` times.
struct EntreeFaillible {
    std::string octets;
    size_t lus;
    size_t panne;
    int erreur;
    size_t pannes;
    bool echouee; // a read has failed
    bool relue;   // and another came after it
};

ssize_t lireFaillible(void *cookie, char *tampon, size_t taille) {
    auto *entree = static_cast<EntreeFaillible *>(cookie);
    // Updated before the failure below is noted, so the failing read itself does not count as a
    // second read.
    entree->relue = entree->relue || entree->echouee;
    if (entree->lus == entree->panne && entree->pannes > 0) {
        entree->pannes--;
        entree->echouee = true;
        errno = entree->erreur;
        return -1;
    }
    // A read stops at panne, so the failure falls exactly there: for avant ab and apres cd, the
    // first read gives at most ab, the one at position 2 fails, and later ones give cd, then 0 for
    // the end.
    const size_t borne = entree->lus < entree->panne ? entree->panne : entree->octets.size();
    const size_t n = std::min(taille, borne - entree->lus);
    entree->octets.copy(tampon, n, entree->lus);
    entree->lus += n;
    return static_cast<ssize_t>(n);
}

FILE *ouvrirFaillible(EntreeFaillible *faillible) {
    return fopencookie(faillible, "r", {lireFaillible, nullptr, nullptr, nullptr});
}

// `faillible`, when given, is the input behind `in`.
Passage passerSur(FILE *in, const std::function<void(Console *)> &operation,
                  const EntreeFaillible *faillible = nullptr) {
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
    // Taken before the rest is collected, so that reading the rest cannot set it.
    passage.relue = faillible != nullptr && faillible->relue;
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
    EntreeFaillible faillible = {entree, 0, entree.size(), EIO, SIZE_MAX, false, false};
    return passerSur(ouvrirFaillible(&faillible), operation, &faillible);
}

Passage passer(const Panne &panne, const std::function<void(Console *)> &operation) {
    EntreeFaillible faillible = {
        panne.avant + panne.apres, 0, panne.avant.size(), panne.erreur, 1, false, false};
    return passerSur(ouvrirFaillible(&faillible), operation, &faillible);
}

std::string ecrit(const std::function<void(Console *)> &ecrire) {
    return passer("", ecrire).sortie;
}
