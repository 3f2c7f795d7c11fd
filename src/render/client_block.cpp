// The client block: the client's particulars as they head the invoice and
// as they are echoed right after entry. The console and a stream receive
// exactly the same characters: seven writes, only the first one ending a
// line, the birthday never shown. The writes are not checked; the invoice
// file is checked once, when it is closed.
#include "render/render.hpp"

void sauvegarderClient(const Client *client, FILE *flux) {
    fprintf(flux, "Client : %s\n", client->nom);
    fprintf(flux, "rue : %s", client->rue);
    fprintf(flux, "numero : %s", client->numero);
    fprintf(flux, "localité : %s", client->localite);
    fprintf(flux, "code postal : %d", client->codePostal);
    fprintf(flux, "numéro de tél. : %s", client->telephone);
    fprintf(flux, "adresse email : %s", client->email);
}

void afficherClient(const Console *console, const Client *client) {
    sauvegarderClient(client, console->sortie);
}
