// One invoice, from the first prompt to the saved file, in a fixed order.
// A failure met on the way ends the run where it is met; nothing already
// written is rolled back, so an invoice file already created stays, empty.
#include "core/flow.hpp"

#include "core/failure.hpp"
#include "core/system.hpp"
#include "entry/entry.hpp"
#include "invoicefile/invoicefile.hpp"
#include "render/render.hpp"

#include <cstdlib>
#include <utility>

int facturer(Console *console, EtatFacturation *etat) {
    Facture *facture = &etat->facture;
    saisirDate(console, &etat->dateFacture);
    encoderClient(console, &facture->client);
    afficherClient(console, &facture->client);

    etat->fichier = creerFichier(console, &etat->dateFacture, facture->client.nom);
    if (etat->fichier == nullptr) {
        echouer(console->sortie,
                "\nErreur : les 99 noms de fichier de cette facture sont déjà pris");
    }

    ListeArticles *articles = &facture->articles;
    articles->tableau = static_cast<Article *>(allouer(sizeof(Article)));
    articles->nombre = 1;
    if (articles->tableau == nullptr) {
        fputs("ERREUR ALLOCATION ARTICLE!", console->sortie);
        return -1;
    }
    encoderFacture(console, articles);

    afficherFacture(console, &etat->dateFacture, facture);
    sauvergarderFacture(etat->fichier, &etat->dateFacture, facture);
    // The closing ends the stream even when it ends the run.
    fermerFichier(console, std::exchange(etat->fichier, nullptr));
    free(articles->tableau);
    articles->tableau = nullptr;
    return 0;
}
