// The invoice's one A4 page, drawn by cairo on its PDF surface with every
// text laid out by pango: the firm at the head, "Facture" with the
// reference and the date facing it, the client's particulars one to a
// line, the table of the rows, the three sums, and the firm again at the
// foot. Every text has a block of its own width: a long one wraps, an
// amount wider than its column wraps after shrinking a little, and no
// block ever reaches into another's place or past the margins. The
// widest invoice facture can write still leaves room above the foot.
#include "pdf/creation_date.hpp"
#include "pdf/pdf.hpp"
#include "pdf/text_block.hpp"
#include "pdf/typesetting.hpp"
#include "render/invoice_texts.hpp"
#include "savedinvoice/amounts.hpp"
#include "savedinvoice/shown_invoice.hpp"

#include <algorithm>
#include <array>
#include <cairo-pdf.h>
#include <string_view>
#include <vector>

namespace {

// A4, in points, and its margins of 20 mm.
constexpr double LARGEUR_PAGE = 595.2756;
constexpr double HAUTEUR_PAGE = 841.8898;
constexpr double MARGE = 56.6929;
constexpr double LARGEUR_UTILE = LARGEUR_PAGE - 2 * MARGE;

// The firm's name and its address: the two lines of the header that opens
// the invoice file, so that the page and the file name the same firm.
std::string ligneDeLEntete(int rang) {
    std::string_view reste = texte::ENTETE_FIRME;
    for (int i = 0; i < rang; ++i) {
        reste.remove_prefix(reste.find('\n') + 1);
    }
    return std::string(reste.substr(0, reste.find('\n')));
}
const std::string NOM_FIRME = ligneDeLEntete(0);
const std::string ADRESSE_FIRME = ligneDeLEntete(1);

// The colours: the ink, a grey for labels, an accent for the firm.
constexpr Style NOM = {20, true, 0.11, 0.23, 0.38};
constexpr Style TITRE = {24, true, 0.11, 0.23, 0.38};
constexpr Style ADRESSE = {9.5, false, 0.40, 0.40, 0.40};
constexpr Style ETIQUETTE = {8.5, false, 0.42, 0.42, 0.42};
constexpr Style RUBRIQUE = {8.5, true, 0.11, 0.23, 0.38};
constexpr Style VALEUR = {10, false, 0.12, 0.12, 0.12};
constexpr Style TETE = {8.5, true, 0.25, 0.25, 0.25};
constexpr Style CELLULE = {9.5, false, 0.12, 0.12, 0.12};
constexpr Style SOMME = {9.5, false, 0.12, 0.12, 0.12};
constexpr Style SOMME_FINALE = {11, true, 0.11, 0.23, 0.38};
constexpr Style PIED = {8, false, 0.45, 0.45, 0.45};
// Every style of the page, whose fonts are asked for before the first page
// is laid out (demanderPolices).
constexpr Style STYLES[] = {NOM,  TITRE,   ADRESSE, ETIQUETTE,    RUBRIQUE, VALEUR,
                            TETE, CELLULE, SOMME,   SOMME_FINALE, PIED};

// The gaps between the parts of the page, and inside a table cell.
constexpr double ECART_PARTIES = 26;
constexpr double ECART_LIGNES = 4;
constexpr double MARGE_CELLULE = 6;
constexpr double HAUT_CELLULE = 5;

// The shrinking of the amounts and of the reference before they wrap.
constexpr int LIGNES_MONTANT = 2;
constexpr double TAILLE_MONTANT_MINIMALE = 7;

struct Page {
    cairo_t *cairo;
    Polices *polices;
    double y; // the top of what is drawn next
};

// A text of this invoice, and one that every page has.
Bloc bloc(const Page &page, const std::string &texte, const Style &style, const Mise &mise) {
    return composer(page.polices, texte, style, mise);
}

Bloc fixe(const Page &page, const std::string &texte, const Style &style, const Mise &mise) {
    return composerFixe(page.polices, texte, style, mise);
}

void filet(const Page &page, double x, double y, double largeur, double epaisseur, double gris) {
    cairo_set_source_rgb(page.cairo, gris, gris, gris);
    cairo_set_line_width(page.cairo, epaisseur);
    cairo_move_to(page.cairo, x, y);
    cairo_line_to(page.cairo, x + largeur, y);
    cairo_stroke(page.cairo);
}

// An amount that wraps breaks between its groups of digits rather than
// inside one: a zero-width space, which draws nothing, follows each
// narrow no-break space that parts two groups.
constexpr std::string_view SEPARATEUR = "\u202f";
constexpr std::string_view COUPURE = "\u200b";

std::string coupable(const std::string &montant) {
    std::string texte;
    for (size_t debut = 0;;) {
        const size_t separateur = montant.find(SEPARATEUR, debut);
        if (separateur == std::string::npos) {
            return texte + montant.substr(debut);
        }
        texte += montant.substr(debut, separateur + SEPARATEUR.size() - debut);
        texte += COUPURE;
        debut = separateur + SEPARATEUR.size();
    }
}

// ---- The head ---------------------------------------------------------

constexpr double LARGEUR_FIRME = 220;
constexpr double LARGEUR_REFERENCES = 230;
constexpr double LARGEUR_ETIQUETTE_REFERENCE = 64;

// The firm's name and address, and under them its VAT number on an
// entered invoice. Gives the block's height.
double dessinerFirme(const Page &page, const FactureMontree *facture) {
    const Bloc nom = fixe(page, NOM_FIRME, NOM, {LARGEUR_FIRME});
    const Bloc adresse = fixe(page, ADRESSE_FIRME, ADRESSE, {LARGEUR_FIRME});
    poser(page.cairo, nom, NOM, MARGE, page.y);
    double y = page.y + hauteur(nom) + ECART_LIGNES;
    poser(page.cairo, adresse, ADRESSE, MARGE, y);
    y += hauteur(adresse);
    if (facture->mentions) {
        const Bloc tva = bloc(page, "TVA " + facture->mentions->tvaFirme, ADRESSE, {LARGEUR_FIRME});
        y += ECART_LIGNES;
        poser(page.cairo, tva, ADRESSE, MARGE, y);
        y += hauteur(tva);
    }
    return y - page.y;
}

// One line of the block facing the firm: its label, then its value
// against the right margin. Gives the line's height.
double dessinerReference(const Page &page, double y, const char *etiquette,
                         const std::string &valeur) {
    const double gauche = MARGE + LARGEUR_UTILE - LARGEUR_REFERENCES;
    const double largeurValeur = LARGEUR_REFERENCES - LARGEUR_ETIQUETTE_REFERENCE;
    const Bloc texteEtiquette = fixe(page, etiquette, ETIQUETTE, {LARGEUR_ETIQUETTE_REFERENCE});
    const Bloc texteValeur =
        bloc(page, valeur, VALEUR,
             {largeurValeur, Cadrage::Droite, LIGNES_MONTANT, TAILLE_MONTANT_MINIMALE});
    poser(page.cairo, texteEtiquette, ETIQUETTE, gauche, y + 1.5);
    poser(page.cairo, texteValeur, VALEUR, gauche + LARGEUR_ETIQUETTE_REFERENCE, y);
    return std::max(hauteur(texteEtiquette), hauteur(texteValeur));
}

double dessinerReferences(const Page &page, const FactureMontree *facture) {
    const double gauche = MARGE + LARGEUR_UTILE - LARGEUR_REFERENCES;
    const Bloc titre = fixe(page, "Facture", TITRE, {LARGEUR_REFERENCES, Cadrage::Droite});
    poser(page.cairo, titre, TITRE, gauche, page.y);
    double y = page.y + hauteur(titre) + ECART_LIGNES;
    if (facture->mentions) {
        y += dessinerReference(page, y, "Numéro", facture->mentions->numero) + ECART_LIGNES;
    }
    y += dessinerReference(page, y, "Référence", facture->reference) + ECART_LIGNES;
    y += dessinerReference(page, y, "Date", facture->date);
    if (facture->mentions) {
        y += ECART_LIGNES +
             dessinerReference(page, y + ECART_LIGNES, "Échéance", facture->mentions->echeance);
    }
    return y - page.y;
}

void dessinerEntete(Page &page, const FactureMontree *facture) {
    const double firme = dessinerFirme(page, facture);
    const double references = dessinerReferences(page, facture);
    page.y += std::max(firme, references) + ECART_PARTIES / 2;
    filet(page, MARGE, page.y, LARGEUR_UTILE, 0.8, 0.75);
    page.y += ECART_PARTIES;
}

// ---- The client -------------------------------------------------------

constexpr double LARGEUR_ETIQUETTE_CLIENT = 130;

void dessinerParticularite(Page &page, const char *etiquette, const std::string &valeur) {
    const Bloc texteEtiquette = fixe(page, etiquette, ETIQUETTE, {LARGEUR_ETIQUETTE_CLIENT});
    const Bloc texteValeur = bloc(page, valeur, VALEUR, {LARGEUR_UTILE - LARGEUR_ETIQUETTE_CLIENT});
    poser(page.cairo, texteEtiquette, ETIQUETTE, MARGE, page.y + 1.5);
    poser(page.cairo, texteValeur, VALEUR, MARGE + LARGEUR_ETIQUETTE_CLIENT, page.y);
    page.y += std::max(hauteur(texteEtiquette), hauteur(texteValeur)) + ECART_LIGNES;
}

void dessinerClient(Page &page, const FactureMontree *facture) {
    const Bloc rubrique = fixe(page, "FACTURÉ À", RUBRIQUE, {LARGEUR_UTILE});
    poser(page.cairo, rubrique, RUBRIQUE, MARGE, page.y);
    page.y += hauteur(rubrique) + 2 * ECART_LIGNES;
    dessinerParticularite(page, "Nom", facture->nom);
    dessinerParticularite(page, "Rue et numéro", facture->rueEtNumero);
    dessinerParticularite(page, "Code postal et localité", facture->codePostalEtLocalite);
    dessinerParticularite(page, "Téléphone", facture->telephone);
    dessinerParticularite(page, "Adresse e-mail", facture->email);
    if (facture->mentions && !facture->mentions->tvaClient.empty()) {
        dessinerParticularite(page, "Numéro de TVA", facture->mentions->tvaClient);
    }
    page.y += ECART_PARTIES - ECART_LIGNES;
}

// ---- The table --------------------------------------------------------

// A column, and how its texts fit: each first shrinks until it takes at
// most lignesAuPlus lines, then wraps.
struct Colonne {
    const char *titre;
    double largeur;
    Cadrage cadrage;
    int lignesAuPlus;
};

constexpr Colonne COLONNES[] = {
    {"Désignation", 140, Cadrage::Gauche, LIGNES_MONTANT},
    {"Prix unitaire HTVA", 112, Cadrage::Droite, LIGNES_MONTANT},
    {"Quantité", 66, Cadrage::Droite, 1},
    {"Remise", 50, Cadrage::Centre, 1},
    {"Montant HTVA", LARGEUR_UTILE - 368, Cadrage::Droite, LIGNES_MONTANT},
};
constexpr size_t NOMBRE_COLONNES = std::size(COLONNES);

using Cellules = std::array<std::string, NOMBRE_COLONNES>;
using Blocs = std::array<Bloc, NOMBRE_COLONNES>;

Mise miseDeColonne(const Colonne &colonne) {
    return {colonne.largeur - 2 * MARGE_CELLULE, colonne.cadrage, colonne.lignesAuPlus,
            TAILLE_MONTANT_MINIMALE};
}

// Draws one row of cells and the rule under it.
void dessinerRangee(Page &page, const Blocs &blocs, const Style &style, bool fond) {
    double haut = 0;
    for (const Bloc &cellule : blocs) {
        haut = std::max(haut, hauteur(cellule));
    }
    haut += 2 * HAUT_CELLULE;
    if (fond) {
        cairo_set_source_rgb(page.cairo, 0.94, 0.95, 0.96);
        cairo_rectangle(page.cairo, MARGE, page.y, LARGEUR_UTILE, haut);
        cairo_fill(page.cairo);
    }
    double x = MARGE;
    for (size_t i = 0; i < NOMBRE_COLONNES; ++i) {
        poser(page.cairo, blocs[i], style, x + MARGE_CELLULE, page.y + HAUT_CELLULE);
        x += COLONNES[i].largeur;
    }
    page.y += haut;
    filet(page, MARGE, page.y, LARGEUR_UTILE, fond ? 0.8 : 0.4, fond ? 0.55 : 0.80);
}

Blocs blocsDeLigne(const Page &page, const LigneMontree &ligne) {
    const Cellules cellules = {ligne.designation, coupable(montantFrancais(ligne.prixHTVA)),
                               ligne.quantite, ligne.reduite ? "10 %" : "",
                               coupable(montantFrancais(ligne.montant))};
    Blocs blocs;
    for (size_t i = 0; i < NOMBRE_COLONNES; ++i) {
        blocs[i] = bloc(page, cellules[i], CELLULE, miseDeColonne(COLONNES[i]));
    }
    return blocs;
}

Blocs blocsDesTitres(const Page &page) {
    Blocs blocs;
    for (size_t i = 0; i < NOMBRE_COLONNES; ++i) {
        blocs[i] = fixe(page, COLONNES[i].titre, TETE, miseDeColonne(COLONNES[i]));
    }
    return blocs;
}

// Each row with its net amount, the column that adds up to the total
// excluding VAT.
void dessinerTableau(Page &page, const std::vector<LigneMontree> &lignes) {
    dessinerRangee(page, blocsDesTitres(page), TETE, true);
    for (const LigneMontree &ligne : lignes) {
        dessinerRangee(page, blocsDeLigne(page, ligne), CELLULE, false);
    }
    page.y += ECART_PARTIES / 2;
}

// ---- The sums ---------------------------------------------------------

constexpr double LARGEUR_SOMMES = 270;
constexpr double LARGEUR_ETIQUETTE_SOMME = 96;

void dessinerSomme(Page &page, const char *etiquette, const std::string &montant,
                   const Style &style) {
    const double gauche = MARGE + LARGEUR_UTILE - LARGEUR_SOMMES;
    const double largeurMontant = LARGEUR_SOMMES - LARGEUR_ETIQUETTE_SOMME - MARGE_CELLULE;
    const Bloc texteEtiquette = fixe(page, etiquette, style, {LARGEUR_ETIQUETTE_SOMME});
    const Bloc texteMontant =
        bloc(page, coupable(montantFrancais(montant)), style,
             {largeurMontant, Cadrage::Droite, LIGNES_MONTANT, TAILLE_MONTANT_MINIMALE});
    poser(page.cairo, texteEtiquette, style, gauche + MARGE_CELLULE, page.y);
    poser(page.cairo, texteMontant, style, gauche + LARGEUR_ETIQUETTE_SOMME, page.y);
    page.y += std::max(hauteur(texteEtiquette), hauteur(texteMontant)) + ECART_LIGNES;
}

void dessinerSommes(Page &page, const FactureMontree *montants) {
    dessinerSomme(page, "Total HTVA", montants->totalHTVA, SOMME);
    dessinerSomme(page, "TVA 21 %", montants->tva, SOMME);
    page.y += ECART_LIGNES;
    filet(page, MARGE + LARGEUR_UTILE - LARGEUR_SOMMES, page.y, LARGEUR_SOMMES, 0.8, 0.55);
    page.y += 2 * ECART_LIGNES;
    dessinerSomme(page, "Total TVAC", montants->totalTVAC, SOMME_FINALE);
}

// ---- The payment ------------------------------------------------------

// An IBAN as it is printed: in groups of four characters.
std::string ibanImprime(const std::string &iban) {
    std::string texte;
    for (size_t debut = 0; debut < iban.size(); debut += 4) {
        if (debut > 0) {
            texte += ' ';
        }
        texte += iban.substr(debut, 4);
    }
    return texte;
}

// On an entered invoice, under the sums: the account to pay into.
void dessinerPaiement(Page &page, const FactureMontree *facture) {
    if (!facture->mentions) {
        return;
    }
    page.y += ECART_PARTIES;
    const Bloc rubrique = fixe(page, "PAIEMENT", RUBRIQUE, {LARGEUR_UTILE});
    poser(page.cairo, rubrique, RUBRIQUE, MARGE, page.y);
    page.y += hauteur(rubrique) + 2 * ECART_LIGNES;
    dessinerParticularite(page, "IBAN", ibanImprime(facture->mentions->iban));
    if (!facture->mentions->bic.empty()) {
        dessinerParticularite(page, "BIC", facture->mentions->bic);
    }
}

// ---- The foot ---------------------------------------------------------

void dessinerPied(const Page &page) {
    const Bloc pied =
        fixe(page, NOM_FIRME + " · " + ADRESSE_FIRME + " · Montants en euros, TVA de 21 % en sus",
             PIED, {LARGEUR_UTILE, Cadrage::Centre});
    const double y = HAUTEUR_PAGE - MARGE - hauteur(pied);
    filet(page, MARGE, y - 8, LARGEUR_UTILE, 0.4, 0.80);
    poser(page.cairo, pied, PIED, MARGE, y);
}

// ---- The document -----------------------------------------------------

cairo_status_t ajouter(void *pdf, const unsigned char *octets, unsigned int taille) {
    static_cast<std::string *>(pdf)->append(reinterpret_cast<const char *>(octets), taille);
    return CAIRO_STATUS_SUCCESS;
}

void decrire(cairo_surface_t *surface, const FactureLue *facture, const FactureMontree *montree) {
    // An entered invoice is known by its number, any other by its file.
    const std::string titre =
        "Facture " + (montree->mentions ? montree->mentions->numero : montree->reference);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, titre.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, NOM_FIRME.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                   "facture-pdf " FACTURE_VERSION);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                   dateCreation(facture).c_str());
}

void dessinerPage(cairo_t *cairo, Polices *polices, const FactureMontree *facture) {
    Page page{cairo, polices, MARGE};
    dessinerEntete(page, facture);
    dessinerClient(page, facture);
    dessinerTableau(page, facture->lignes);
    dessinerSommes(page, facture);
    dessinerPaiement(page, facture);
    dessinerPied(page);
}

// The document, made on a PDF surface of its own; gives cairo's status.
// A context in error draws nothing more and keeps the first failure of
// any step, so that a page that could not be drawn whole is known here,
// before the surface writes a PDF of what was drawn up to then.
cairo_status_t faireDocument(Polices *polices, const FactureLue *facture,
                             const FactureMontree *montree, std::string *pdf) {
    cairo_surface_t *surface =
        cairo_pdf_surface_create_for_stream(ajouter, pdf, LARGEUR_PAGE, HAUTEUR_PAGE);
    decrire(surface, facture, montree);
    cairo_t *cairo = cairo_create(surface);
    prendreReglagesPdf(polices, cairo, STYLES);
    dessinerPage(cairo, polices, montree);
    const cairo_status_t dessin = systeme::etatDessin(cairo);
    cairo_destroy(cairo);
    const cairo_status_t fin = systeme::finirPdf(surface);
    cairo_surface_destroy(surface);
    return dessin != CAIRO_STATUS_SUCCESS ? dessin : fin;
}

// What a failure of cairo means, in French: those a page can meet, and
// the number of any other.
struct TexteCairo {
    cairo_status_t etat;
    const char *texte;
};

constexpr TexteCairo TEXTES_CAIRO[] = {
    {CAIRO_STATUS_NO_MEMORY, "mémoire insuffisante"},
    {CAIRO_STATUS_INVALID_STRING, "texte que cairo refuse de dessiner"},
    {CAIRO_STATUS_INVALID_CLUSTERS, "texte que cairo refuse de dessiner"},
    {CAIRO_STATUS_WRITE_ERROR, "écriture du document impossible"},
    {CAIRO_STATUS_FONT_TYPE_MISMATCH, "police inutilisable"},
    {CAIRO_STATUS_USER_FONT_ERROR, "police inutilisable"},
    {CAIRO_STATUS_FREETYPE_ERROR, "police inutilisable"},
};

std::string texteCairo(cairo_status_t etat) {
    for (const TexteCairo &connu : TEXTES_CAIRO) {
        if (connu.etat == etat) {
            return connu.texte;
        }
    }
    return "erreur de cairo n° " + std::to_string(static_cast<int>(etat));
}

} // namespace

std::string nomDeFichier(const std::string &chemin) {
    const size_t barre = chemin.rfind('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// A text that DejaVu Sans cannot set: the fonts that can are loaded, and
// the document is made again from nothing, as it would have been had they
// been loaded from the start.
std::optional<std::string> dessinerFacture(Polices *polices, const FactureLue *facture,
                                           const std::string &chemin,
                                           const MentionsLegales *mentions) {
    // What the page shows, made once, then drawn (again, should the
    // fonts for the characters DejaVu lacks be needed).
    const FactureMontree montree = montrerFacture(facture, nomDeFichier(chemin), mentions);
    std::string pdf;
    cairo_status_t etat = faireDocument(polices, facture, &montree, &pdf);
    if (polices->horsDejaVu) {
        if (!chargerSecours(polices, chemin)) {
            return std::nullopt;
        }
        pdf.clear();
        etat = faireDocument(polices, facture, &montree, &pdf);
    }
    if (etat != CAIRO_STATUS_SUCCESS) {
        signalerFichier(chemin, "PDF impossible à faire (" + texteCairo(etat) + ")");
        return std::nullopt;
    }
    prefixerDateCreation(&pdf);
    return pdf;
}
