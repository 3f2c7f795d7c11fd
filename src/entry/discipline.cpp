#include "entry/discipline.hpp"

#include "core/failure.hpp"

#include <cstring>

static_assert(LONGUEUR_DESIGNATION == 34, "the word read below is \"%34s\"");

// After the prompt, before the read.
static void commencerLecture(Console *console) {
    fflush(console->sortie);
    if (console->restePendant) {
        clean_keyboard(console);
    }
    console->restePendant = false;
}

// A formatted read leaves the rest of its line, unless input ended.
static void finirLectureFormatee(Console *console) {
    console->restePendant = !entreeTerminee(console);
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
    commencerLecture(console);
    Lecture lecture = scanEntier(console->entree, valeur);
    finirLectureFormatee(console);
    return lecture;
}

Lecture lireNombre(Console *console, float *valeur) {
    commencerLecture(console);
    Lecture lecture = scanReel(console->entree, valeur);
    finirLectureFormatee(console);
    return lecture;
}

Lecture lireMot(Console *console, char mot[LONGUEUR_DESIGNATION + 1]) {
    commencerLecture(console);
    int lus = fscanf(console->entree, "%34s", mot);
    finirLectureFormatee(console);
    return lus == 1 ? Lecture::valeur : Lecture::fin;
}

Lecture lireCaractere(Console *console, char *caractere) {
    commencerLecture(console);
    int c = getc(console->entree);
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
    commencerLecture(console);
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

bool lireDate(Console *console, Date *date) {
    commencerLecture(console);
    Date lue = *date;
    int32_t *champs[] = {&lue.jour, &lue.mois, &lue.annee};
    bool dansLimites = true;
    for (int i = 0; i < 3; i++) {
        if (i > 0 && !consommer(console->entree, '/')) {
            break;
        }
        Lecture lecture = scanEntier(console->entree, champs[i]);
        if (lecture == Lecture::horsLimites) {
            dansLimites = false;
        } else if (lecture != Lecture::valeur) {
            break;
        }
    }
    finirLectureFormatee(console);
    if (dansLimites) {
        *date = lue;
    }
    return dansLimites;
}
