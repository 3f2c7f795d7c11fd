#include "entry/discipline.hpp"

#include "core/failure.hpp"

#include <cstring>

static_assert(LONGUEUR_DESIGNATION == 34, "the word read below is \"%34s\"");

// After the prompt, before the read. False when the input has failed, in
// the drop or before it: the read then takes nothing and reads nothing.
static bool commencerLecture(Console *console) {
    fflush(console->sortie);
    if (console->restePendant) {
        clean_keyboard(console);
    }
    console->restePendant = false;
    return !ferror(console->entree);
}

// Every formatted read: the drop, the read itself, then the rest of its
// line left pending, unless input ended. A read of the input that failed,
// in the drop or in the read, makes it no answer, whatever it took.
template <typename Lire> static Lecture lireFormate(Console *console, Lire lire) {
    if (!commencerLecture(console)) {
        return Lecture::erreur;
    }
    Lecture lecture = lire(console->entree);
    console->restePendant = !entreeTerminee(console);
    return ferror(console->entree) ? Lecture::erreur : lecture;
}

bool entreeTerminee(const Console *console) {
    return feof(console->entree) || ferror(console->entree);
}

int clean_keyboard(Console *console) {
    int c;
    while ((c = getc(console->entree)) != EOF && c != '\n') {
    }
    return 1;
}

void cleanFgets(Console *console, char *texte) {
    char *finDeLigne = strchr(texte, '\n');
    if (finDeLigne == nullptr) {
        echouer(console->sortie, "Une erreur est arrivé lors du nettoygae \\0");
    }
    *finDeLigne = '\0';
}

Lecture lireNombre(Console *console, int32_t *valeur) {
    return lireFormate(console, [valeur](FILE *flux) { return scanEntier(flux, valeur); });
}

Lecture lireNombre(Console *console, float *valeur) {
    return lireFormate(console, [valeur](FILE *flux) { return scanReel(flux, valeur); });
}

Lecture lireMot(Console *console, char mot[LONGUEUR_DESIGNATION + 1]) {
    return lireFormate(console, [mot](FILE *flux) {
        return fscanf(flux, "%34s", mot) == 1 ? Lecture::valeur : Lecture::fin;
    });
}

Lecture lireCaractere(Console *console, char *caractere) {
    const int c = commencerLecture(console) ? getc(console->entree) : EOF;
    if (ferror(console->entree)) {
        return Lecture::erreur;
    }
    if (c == EOF) {
        return Lecture::fin;
    }
    *caractere = static_cast<char>(c);
    console->restePendant = c != '\n';
    return Lecture::valeur;
}

// As fgets, but the count of bytes taken is known, so that a line holding
// a NUL byte still tells whether its newline was taken.
bool lireLigne(Console *console, char *texte, int capacite) {
    if (!commencerLecture(console)) {
        return false;
    }
    int longueur = 0;
    int c = 0;
    while (longueur < capacite - 1 && c != '\n' && (c = getc(console->entree)) != EOF) {
        texte[longueur++] = static_cast<char>(c);
    }
    texte[longueur] = '\0';
    bool lue = longueur > 0 && !ferror(console->entree);
    console->restePendant = lue && texte[longueur - 1] != '\n' && !entreeTerminee(console);
    return lue;
}

// The three numbers of "%d/%d/%d" as far as the pattern matches; one beyond
// the 32-bit range makes the whole date out of range.
static Lecture scanDate(FILE *flux, Date *lue) {
    int32_t *champs[] = {&lue->jour, &lue->mois, &lue->annee};
    Lecture verdict = Lecture::valeur;
    for (int i = 0; i < 3; i++) {
        if (i > 0 && !consommer(flux, '/')) {
            break;
        }
        Lecture lecture = scanEntier(flux, champs[i]);
        if (lecture == Lecture::horsLimites) {
            verdict = Lecture::horsLimites;
        } else if (lecture != Lecture::valeur) {
            break;
        }
    }
    return verdict;
}

bool lireDate(Console *console, Date *date) {
    Date lue = *date;
    const bool prise = lireFormate(console, [&lue](FILE *flux) { return scanDate(flux, &lue); }) ==
                       Lecture::valeur;
    if (prise) {
        *date = lue;
    }
    return prise;
}
