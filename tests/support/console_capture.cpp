/*
 * Redirects descriptors 1 and 2 to temporary files around an operation, or hands it a memory
 * stream, and returns the bytes written.
 */
#include "support/console_capture.hpp"

#include "support/system_test.hpp"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static std::string lireTout(FILE *flux) {
    std::string texte;
    rewind(flux);
    for (int c; (c = getc(flux)) != EOF;) {
        texte += static_cast<char>(c);
    }
    return texte;
}

// Runs the operation with fd 1 and fd 2 caught, the end of a run thrown.
Capture capturer(const std::function<void()> &operation) {
    // Text buffered earlier would otherwise land in the capture.
    fflush(stdout);
    fflush(stderr);
    FILE *sortie = tmpfile();
    FILE *erreurs = tmpfile();
    const int console = dup(STDOUT_FILENO);
    const int erreur = dup(STDERR_FILENO);
    dup2(fileno(sortie), STDOUT_FILENO);
    dup2(fileno(erreurs), STDERR_FILENO);
    Capture capture = {};
    // Makes the end of a run arrive as FinDuProgramme, caught below for its status.
    injectionEssai.terminerParException = true;
    try {
        operation();
    } catch (const FinDuProgramme &fin) {
        capture.termine = true;
        capture.statut = fin.statut;
    }
    injectionEssai.terminerParException = false;
    // Must come before the descriptors are restored, or text still buffered would go to the real
    // console.
    fflush(stdout);
    fflush(stderr);
    dup2(console, STDOUT_FILENO);
    dup2(erreur, STDERR_FILENO);
    close(console);
    close(erreur);
    capture.sortie = lireTout(sortie);
    capture.erreurs = lireTout(erreurs);
    fclose(sortie);
    fclose(erreurs);
    return capture;
}

std::string ecrireDansFlux(const std::function<void(FILE *)> &ecrire) {
    char *tampon = nullptr;
    size_t taille = 0;
    FILE *flux = open_memstream(&tampon, &taille);
    ecrire(flux);
    // Closing brings tampon and taille up to date; the buffer is then ours to free.
    fclose(flux);
    std::string texte(tampon, taille);
    free(tampon);
    return texte;
}
