#include "support/in_process.hpp"

#include "support/bytes.hpp"
#include "support/seam.hpp"

#include <cstdlib>

Passage passer(const std::string &entree, const std::function<void(Console *)> &operation) {
    FILE *in = fluxDOctets(entree);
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

std::string ecrit(const std::function<void(Console *)> &ecrire) {
    return passer("", ecrire).sortie;
}
