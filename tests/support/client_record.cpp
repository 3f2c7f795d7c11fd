/*
 * Builds records by zeroing them and then filling each field, and obtains an invoice's bytes by
 * running the real writer on a console held in process.
 */
#include "support/client_record.hpp"

#include "render/render.hpp"
#include "support/in_process.hpp"

#include <cstdio>

Client client(const char *nom, const char *rue, const char *numero, const char *localite,
              int32_t codePostal, const char *telephone, const char *email, Date anniversaire) {
    Client c = {};
    // snprintf is bounded by the array's own size and ends the text with a null byte, so an
    // overlong name loses its tail instead of spilling into the next field.
    snprintf(c.nom, sizeof c.nom, "%s", nom);
    snprintf(c.rue, sizeof c.rue, "%s", rue);
    snprintf(c.numero, sizeof c.numero, "%s", numero);
    snprintf(c.localite, sizeof c.localite, "%s", localite);
    c.codePostal = codePostal;
    snprintf(c.telephone, sizeof c.telephone, "%s", telephone);
    snprintf(c.email, sizeof c.email, "%s", email);
    c.anniversaire = anniversaire;
    return c;
}

Article article(const char *nom, float prix, int32_t quantite) {
    Article a = {};
    snprintf(a.nom, sizeof a.nom, "%s", nom);
    a.prixHTVA = prix;
    a.quantite = quantite;
    return a;
}

std::string ecritEnFichier(const Date *date, const Facture *facture) {
    return ecrit([&](Console *console) { sauvergarderFacture(console->sortie, date, facture); });
}
