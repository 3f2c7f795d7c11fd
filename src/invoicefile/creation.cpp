// Creation of the invoice file under the first free name. A name is taken
// when any directory entry of that name exists, of whatever kind, readable
// or not; the entry is only looked at, never opened, so a FIFO cannot
// block the run. The file is then created exclusively, so that no existing
// entry is ever opened, emptied or followed, even when another run takes
// the same name between the test and the creation: the next number is
// then tried. A file server may refuse such a lost creation with another
// error than EEXIST (an SFTP server answers EPERM, a CIFS one EACCES), so
// any refusal that leaves an entry of that name means the name was taken.
// Every name tried is shown on the console before its creation.
#include "invoicefile/invoicefile.hpp"

#include "core/failure.hpp"
#include "core/system.hpp"
#include "invoicefile/naming.hpp"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

static constexpr int DERNIER_NUMERO = 99;

// An entry that cannot be looked at counts as free: the exclusive creation
// still refuses it if it exists, and reports any other fault.
int fichierExistant(const char *nom) {
    struct stat entree;
    return examiner(nom, &entree) == 0 ? 1 : 0;
}

// After a refused creation: the name went to another run, rather than the
// creation failing on its own.
static bool nomPrisEntreTemps(const char *nom) {
    return errno == EEXIST || fichierExistant(nom) == 1;
}

FILE *creerFichier(const Console *console, const Date *dateFacture, const char *nom) {
    char base[TAILLE_BASE];
    composerBase(dateFacture, nom, base);
    for (int numero = 1; numero <= DERNIER_NUMERO; ++numero) {
        char candidat[TAILLE_NOM_FICHIER];
        snprintf(candidat, sizeof candidat, "%s%d", base, numero);
        if (fichierExistant(candidat) == 1) {
            continue;
        }
        fprintf(console->sortie, "%s\n", candidat);
        if (FILE *fichier = creerExclusif(candidat)) {
            return fichier;
        }
        if (!nomPrisEntreTemps(candidat)) {
            echouer(console->sortie, "Erreur lors de l'ouverture du fichier");
        }
    }
    return nullptr;
}
