// Closing of the invoice file, the one place where its writes are checked.
// The stream's error state is read after the last flush and before the
// close, since a close after a failed buffered write can still report
// success. The stream is always closed, then a lost write ends the run.
#include "core/failure.hpp"
#include "invoicefile/invoicefile.hpp"

void fermerFichier(FILE *fichier) {
    const bool vide = fflush(fichier) == 0;
    const bool intact = ferror(fichier) == 0;
    const bool ferme = fclose(fichier) == 0;
    if (!vide || !intact || !ferme) {
        echouer(stdout, "\nErreur lors de l'écriture du fichier");
    }
}
