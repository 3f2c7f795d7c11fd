// Client entry: address group, name, contact group, birthday. The texts of
// a group are all read before any of them is trimmed, and a failed read
// ends the run with the message of its group.
#include "core/failure.hpp"
#include "entry/discipline.hpp"
#include "entry/entry.hpp"

static const char *const ECHEC_ADRESSE = "\nErreur lors de l'encodage de l'adresse";
static const char *const ECHEC_CONTACT = "\nErreur lors de l'encodage des coo de contact";

static void lireTexte(Console *console, const char *invite, char *champ, int capacite,
                      const char *echec) {
    fputs(invite, console->sortie);
    if (!lireLigne(console, champ, capacite)) {
        echouer(console->sortie, echec);
    }
}

// End of input here is no failure of this read: the name read meets it.
// A read error is.
static void lireCodePostal(Console *console, int32_t *codePostal) {
    fputs("\nEntrez le code postal :", console->sortie);
    Lecture lecture = lireNombre(console, codePostal);
    if (lecture != Lecture::valeur && lecture != Lecture::fin) {
        echouer(console->sortie, ECHEC_ADRESSE);
    }
}

void encoderClient(Console *console, Client *client) {
    fputs("Encoage Client\n", console->sortie);
    lireTexte(console, "Entrez la rue :", client->rue, CAPACITE_TEXTE, ECHEC_ADRESSE);
    lireTexte(console, "\nEntrez le numero :", client->numero, CAPACITE_TEXTE, ECHEC_ADRESSE);
    lireTexte(console, "\nEntrez la localité :", client->localite, CAPACITE_TEXTE, ECHEC_ADRESSE);
    lireCodePostal(console, &client->codePostal);
    lireTexte(console, "\nNom client :", client->nom, CAPACITE_TEXTE, ECHEC_ADRESSE);
    cleanFgets(console, client->rue);
    cleanFgets(console, client->numero);
    cleanFgets(console, client->localite);
    cleanFgets(console, client->nom);

    lireTexte(console, "\n Entrez le numéro de tél. :", client->telephone, CAPACITE_TELEPHONE,
              ECHEC_CONTACT);
    lireTexte(console, "\nEntrez l'adresse email :", client->email, CAPACITE_TEXTE, ECHEC_CONTACT);
    cleanFgets(console, client->telephone);
    cleanFgets(console, client->email);

    fputs("\n Anniversaire client :", console->sortie);
    saisirDate(console, &client->anniversaire);
}
