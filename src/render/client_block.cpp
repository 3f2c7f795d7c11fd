// The client block: the client's particulars as they head the invoice and
// as they are echoed right after entry. The console and a stream receive
// exactly the same characters: seven writes, only the first one ending a
// line, the birthday never shown. The writes are not checked; the invoice
// file is checked once, when it is closed.
#include "render/invoice_texts.hpp"
#include "render/render.hpp"

void sauvegarderClient(const Client *client, FILE *flux) {
    fprintf(flux, texte::MOTIF_NOM, client->nom);
    fprintf(flux, texte::MOTIF_RUE, client->rue);
    fprintf(flux, texte::MOTIF_NUMERO, client->numero);
    fprintf(flux, texte::MOTIF_LOCALITE, client->localite);
    fprintf(flux, texte::MOTIF_CODE_POSTAL, client->codePostal);
    fprintf(flux, texte::MOTIF_TELEPHONE, client->telephone);
    fprintf(flux, texte::MOTIF_EMAIL, client->email);
}

void afficherClient(const Console *console, const Client *client) {
    sauvegarderClient(client, console->sortie);
}
