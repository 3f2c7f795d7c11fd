#include "support/in_process.hpp"

#include "support/seam.hpp"

#include <cstdlib>

static std::string lireReste(FILE *flux) {
    std::string reste;
    int c;
    while ((c = getc(flux)) != EOF) {
        reste += static_cast<char>(c);
    }
    return reste;
}

Passage passer(const std::string &entree, const std::function<void(Console *)> &operation) {
    FILE *in = tmpfile();
    fwrite(entree.data(), 1, entree.size(), in);
    rewind(in);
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
    clearerr(in);
    passage.reste = lireReste(in);
    fclose(in);
    return passage;
}

std::string ecrit(const std::function<void(Console *)> &ecrire) {
    return passer("", ecrire).sortie;
}
