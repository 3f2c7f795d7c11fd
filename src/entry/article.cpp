// Article entry: up to three articles, each a word, a unit price and a
// quantity, with a yes/no question after each.
#include "core/failure.hpp"
#include "core/system.hpp"
#include "entry/discipline.hpp"
#include "entry/entry.hpp"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

constexpr uint32_t ARTICLES_MAX = 3;

static const char *const ECHEC_ARTICLE = "\nErreur lors de l'encodage de l'article";

// Input that has ended or failed leaves the article without its answer.
static void exigerReponse(Console *console, Lecture lecture) {
    if (lecture == Lecture::fin || lecture == Lecture::erreur) {
        echouer(console->sortie, ECHEC_ARTICLE);
    }
}

// A line without a usable number brings the prompt back; its rest is
// dropped before the next read, as always.
template <typename T> static void demanderNombre(Console *console, const char *invite, T *champ) {
    Lecture lecture;
    do {
        fputs(invite, console->sortie);
        lecture = lireNombre(console, champ);
        exigerReponse(console, lecture);
    } while (lecture != Lecture::valeur);
}

void encoderArticle(Console *console, Article *article) {
    fputs("\nVeuillez entrer le nom : ", console->sortie);
    exigerReponse(console, lireMot(console, article->nom));
    demanderNombre(console, "\nVeuillez entrer le prix a l'unite hors TVA : ", &article->prixHTVA);
    demanderNombre(console, "\nVeuillez entrer la quantite desiree : ", &article->quantite);
}

// Only y or Y means yes; end of input means no. A read error is no answer
// at all, never a no.
static bool encoreUnArticle(Console *console) {
    fputs("Y-a-t-il encore un article ?(Y|n)", console->sortie);
    char reponse = 'y';
    const Lecture lecture = lireCaractere(console, &reponse);
    if (lecture == Lecture::erreur) {
        echouer(console->sortie, ECHEC_ARTICLE);
    }
    return lecture == Lecture::valeur && (reponse | 0x20) == 'y';
}

// Clears a terminal with the standard sequence; a file or a pipe is left
// as it is.
static void effacerConsole(Console *console) {
    if (isatty(fileno(console->sortie))) {
        fputs("\033[H\033[2J\033[3J", console->sortie);
    }
}

static void agrandirListe(Console *console, ListeArticles *liste) {
    void *agrandi = reallouer(liste->tableau, (liste->nombre + 1) * sizeof(Article));
    if (agrandi == nullptr) {
        free(liste->tableau);
        liste->tableau = nullptr;
        liste->nombre = 0;
        echouer(console->sortie, "ERREUR ALLOCATION !");
    }
    liste->tableau = static_cast<Article *>(agrandi);
    memset(&liste->tableau[liste->nombre], 0, sizeof(Article));
    liste->nombre++;
}

void encoderFacture(Console *console, ListeArticles *liste) {
    for (;;) {
        encoderArticle(console, &liste->tableau[liste->nombre - 1]);
        if (!encoreUnArticle(console)) {
            return;
        }
        if (liste->nombre == ARTICLES_MAX) {
            effacerConsole(console);
            fputs("Vous avez ateint le nombre d'article maximum !\n\n", console->sortie);
            return;
        }
        agrandirListe(console, liste);
    }
}
