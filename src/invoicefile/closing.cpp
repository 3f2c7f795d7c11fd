// Closing of the invoice file, the one place where its writes are checked.
// The stream's error state is read after the last flush and before the
// close, since a close after a failed buffered write can still report
// success. The data are then synced to stable storage before the close,
// and the working directory after it, so that once the run ends with 0 the
// invoice and its name survive a power cut. The stream is always closed,
// then a lost or unsynced write ends the run.
#include "core/failure.hpp"
#include "core/system.hpp"
#include "invoicefile/invoicefile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// A file system that cannot sync a directory answers EINVAL: the file's
// own sync is then all it offers, and that has succeeded.
static bool dossierSynchronise() {
    const int dossier = ouvrir(".", O_RDONLY | O_DIRECTORY);
    if (dossier < 0) {
        return false;
    }
    const bool synchronise = synchroniser(dossier) == 0 || errno == EINVAL;
    close(dossier);
    return synchronise;
}

void fermerFichier(const Console *console, FILE *fichier) {
    const bool vide = fflush(fichier) == 0;
    const bool intact = ferror(fichier) == 0;
    const bool durable = vide && intact && synchroniser(fileno(fichier)) == 0;
    const bool ferme = fclose(fichier) == 0;
    if (!durable || !ferme || !dossierSynchronise()) {
        echouer(console->sortie, "\nErreur lors de l'écriture du fichier");
    }
}
