// Closing of the invoice file, the one place where its writes are checked.
// The stream's error state is read after the last flush and before the
// close, since a close after a failed buffered write can still report
// success. The data are then synced to stable storage, and the file must
// still be linked: a working folder removed while the articles were typed
// took the invoice with it. The stream is always closed, then a lost or
// unsynced write ends the run. Last, the working directory is synced, so
// that the name survives a power cut too.
#include "core/failure.hpp"
#include "core/system.hpp"
#include "invoicefile/invoicefile.hpp"

#include <fcntl.h>
#include <sys/stat.h>

// Best effort, as the directory's sync of SQLite: a folder that can be
// written but not read (a drop-box) cannot be opened, and a file system
// may refuse to sync a directory; neither loses the invoice, which is
// already on stable storage.
static void synchroniserDossier() {
    const int dossier = ouvrir(".", O_RDONLY | O_DIRECTORY);
    if (dossier >= 0) {
        synchroniser(dossier);
        fermer(dossier);
    }
}

// A file whose status cannot be read is taken for lost too: a network file
// system answers so (ESTALE) for a file removed on the server.
static bool toujoursLie(FILE *fichier) {
    struct stat etat;
    return examinerOuvert(fileno(fichier), &etat) == 0 && etat.st_nlink > 0;
}

void fermerFichier(const Console *console, FILE *fichier) {
    const bool vidageReussi = viderFlux(fichier) == 0;
    const bool intact = ferror(fichier) == 0;
    const bool durable =
        vidageReussi && intact && synchroniser(fileno(fichier)) == 0 && toujoursLie(fichier);
    const bool ferme = fermerFlux(fichier) == 0;
    if (!durable || !ferme) {
        echouer(console->sortie, "\nErreur lors de l'écriture du fichier");
    }
    synchroniserDossier();
}
