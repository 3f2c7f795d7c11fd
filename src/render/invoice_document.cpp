// The invoice document: the firm's header, the date, the client block, the
// priced table and the total. One writer produces it for the console and
// for the file alike; the two texts differ only in the blanks after the
// first two lines of the table head (10 on the console, 16 in the file).
// The document ends without a newline. Its writes are not checked here;
// the invoice file is checked once, when it is closed.
#include "render/pricing.hpp"
#include "render/render.hpp"

namespace {
constexpr int BLANCS_CONSOLE = 10;
constexpr int BLANCS_FICHIER = 16;

// The rule that opens, divides and closes the table: |, 93 hyphens, |.
constexpr char REGLE[] = "|-------------------------------------------------------------------"
                         "--------------------------|";
static_assert(sizeof REGLE - 1 == 95, "the table is 95 characters wide");

// Enough blanks to end a table-head line in the file.
constexpr char BLANCS[] = "                ";
static_assert(sizeof BLANCS - 1 == BLANCS_FICHIER);

void ecrireRegle(FILE *flux) {
    fputs(REGLE, flux);
}

// The blanks after a table-head line, and its end.
void finirLigneDeTete(FILE *flux, int blancs) {
    fwrite(BLANCS, 1, static_cast<size_t>(blancs), flux);
    fputc('\n', flux);
}

void ecrireEntete(FILE *flux, const Date *dateFacture, const Client *client) {
    fputs("Ombrelune\nChemin des Saules 9, 6990 Brumeval\n", flux);
    fputs("\nFacture a payer\n", flux);
    fputs("Date de facturation :", flux);
    fprintf(flux, "%02d/%02d/%02d", dateFacture->jour, dateFacture->mois, dateFacture->annee);
    fputs("\n Info client :", flux);
    sauvegarderClient(client, flux);
}

void ecrireTeteTableau(FILE *flux, int blancs) {
    fputc('\n', flux);
    ecrireRegle(flux);
    finirLigneDeTete(flux, blancs);
    fprintf(flux,
            "|         Designation              |     prixHTVA    |   Quantite   |   10%%   |   "
            "prixTVAC    |");
    finirLigneDeTete(flux, blancs);
    ecrireRegle(flux);
}

void ecrireLigne(FILE *flux, const Article *article, double montant) {
    const char marque = ligneReduite(article) ? 'x' : ' ';
    fprintf(flux, "\n|%34s|%12.2f Eur |%14d|    %c    |%12.2f   |", article->nom,
            static_cast<double>(article->prixHTVA), article->quantite, marque, montant);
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
    fputc('\n', flux);
    ecrireRegle(flux);
    fprintf(flux, "\nPrix totale :%f", static_cast<double>(total));
}
} // namespace

void afficherFacture(const Console *console, const Date *dateFacture, const Facture *facture) {
    ecrireFacture(console->sortie, dateFacture, facture, BLANCS_CONSOLE);
}

void sauvergarderFacture(FILE *flux, const Date *dateFacture, const Facture *facture) {
    ecrireFacture(flux, dateFacture, facture, BLANCS_FICHIER);
}
