// The invoice document: the firm's header, the date, the client block, the
// priced table and the total. One writer produces it for the console and
// for the file alike; the two texts differ only in the blanks after the
// first two lines of the table head (10 on the console, 16 in the file).
// The document ends without a newline. Its writes are not checked here;
// the invoice file is checked once, when it is closed.
#include "render/invoice_texts.hpp"
#include "render/pricing.hpp"
#include "render/render.hpp"

namespace {

void ecrireRegle(FILE *flux) {
    fputs(texte::REGLE, flux);
}

// The blanks after a table-head line, and its end.
void finirLigneDeTete(FILE *flux, int blancs) {
    fwrite(texte::BLANCS, 1, static_cast<size_t>(blancs), flux);
    fputc(texte::FIN_DE_LIGNE, flux);
}

void ecrireEntete(FILE *flux, const Date *dateFacture, const Client *client) {
    fputs(texte::ENTETE_FIRME, flux);
    fputs(texte::TITRE, flux);
    fputs(texte::LIBELLE_DATE, flux);
    fprintf(flux, texte::MOTIF_DATE, dateFacture->jour, dateFacture->mois, dateFacture->annee);
    fputs(texte::LIBELLE_CLIENT, flux);
    sauvegarderClient(client, flux);
}

void ecrireTeteTableau(FILE *flux, int blancs) {
    fputc(texte::FIN_DE_LIGNE, flux);
    ecrireRegle(flux);
    finirLigneDeTete(flux, blancs);
    fprintf(flux, texte::MOTIF_TETE);
    finirLigneDeTete(flux, blancs);
    ecrireRegle(flux);
}

void ecrireLigne(FILE *flux, const Article *article, double montant) {
    const char marque = ligneReduite(article) ? texte::MARQUE_REDUITE : texte::MARQUE_PLEINE;
    fprintf(flux, texte::MOTIF_LIGNE, article->nom, static_cast<double>(article->prixHTVA),
            article->quantite, marque, montant);
}

// Writes one row per article and gives the total, accumulated in single
// precision from the double amounts.
float ecrireLignes(FILE *flux, const ListeArticles *articles) {
    float total = 0.0f;
    for (uint32_t i = 0; i < articles->nombre; ++i) {
        const Article *article = &articles->tableau[i];
        const double montant = montantLigne(article);
        ecrireLigne(flux, article, montant);
        total = static_cast<float>(montant + static_cast<double>(total));
    }
    return total;
}

void ecrireFacture(FILE *flux, const Date *dateFacture, const Facture *facture, int blancs) {
    ecrireEntete(flux, dateFacture, &facture->client);
    ecrireTeteTableau(flux, blancs);
    const float total = ecrireLignes(flux, &facture->articles);
    fputc(texte::FIN_DE_LIGNE, flux);
    ecrireRegle(flux);
    fprintf(flux, texte::MOTIF_TOTAL, static_cast<double>(total));
}
} // namespace

void afficherFacture(const Console *console, const Date *dateFacture, const Facture *facture) {
    ecrireFacture(console->sortie, dateFacture, facture, texte::BLANCS_CONSOLE);
}

void sauvergarderFacture(FILE *flux, const Date *dateFacture, const Facture *facture) {
    ecrireFacture(flux, dateFacture, facture, texte::BLANCS_FICHIER);
}
