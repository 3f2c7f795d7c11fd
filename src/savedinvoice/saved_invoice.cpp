// The reader of a saved invoice, and its writer back. The document is one
// fixed format of at most 14 lines, in the render's order
// (render/invoice_document.cpp): its literals are compared byte for byte,
// the designation column sliced, the numbers' spans read and checked to be
// what their conversions write; only the client line, its six fields glued
// together, is searched. Its texts are the render's
// (render/invoice_texts.hpp), whose patterns are asserted to convert the
// fields read here.
#include "savedinvoice/saved_invoice.hpp"

#include "core/records.hpp"
#include "entry/entry.hpp"
#include "render/invoice_texts.hpp"
#include "render/pricing.hpp"
#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice_pricing.hpp"

#include <algorithm>
#include <charconv>

namespace {

// ---- The document's texts --------------------------------------------------

// The fields this reader takes from each pattern, in order.
static_assert(texte::signature(texte::MOTIF_DATE) == "02d 02d 02d");
static_assert(texte::signature(texte::MOTIF_NOM) == "s");
static_assert(texte::signature(texte::MOTIF_RUE) == "s");
static_assert(texte::signature(texte::MOTIF_NUMERO) == "s");
static_assert(texte::signature(texte::MOTIF_LOCALITE) == "s");
static_assert(texte::signature(texte::MOTIF_CODE_POSTAL) == "d");
static_assert(texte::signature(texte::MOTIF_TELEPHONE) == "s");
static_assert(texte::signature(texte::MOTIF_EMAIL) == "s");
static_assert(texte::signature(texte::MOTIF_TETE) == "");
static_assert(texte::signature(texte::MOTIF_LIGNE) == "34s 12.2f 14d c 12.2f");
static_assert(texte::signature(texte::MOTIF_TOTAL) == "f");

// The texts of a printf pattern around its conversions, one more than
// them, "%%" as the "%" it writes.
std::vector<std::string> textesDuMotif(std::string_view motif) {
    std::vector<std::string> textes(1);
    for (size_t i = 0; i < motif.size(); ++i) {
        if (motif[i] != '%' || motif[++i] == '%') {
            textes.back() += motif[i];
            continue;
        }
        i = motif.find_first_not_of("0123456789.", i);
        textes.emplace_back();
    }
    return textes;
}

constexpr size_t CHAMPS_CLIENT = 6; // the client line's: rue to e-mail address
constexpr size_t TEXTES_LIGNE = 6;  // around a row's five fields

// The literals between the fields, in the order the render writes them.
struct Textes {
    std::string avantJour; // the firm's header, the title, the date's label
    std::string apresJour;
    std::string apresMois;
    std::string avantNom;
    std::string avantRue;                // the end of the name's line, the street's label
    std::string libelles[CHAMPS_CLIENT]; // before each field of the client line, from the number on
    std::string teteTableau; // from the end of the client line to the head's closing rule
    std::string ligne[TEXTES_LIGNE];
    std::string avantTotal;
};

Textes faireTextes() {
    const std::vector<std::string> date = textesDuMotif(texte::MOTIF_DATE);
    const std::vector<std::string> nom = textesDuMotif(texte::MOTIF_NOM);
    std::vector<std::string> client[CHAMPS_CLIENT];
    const char *const motifs[CHAMPS_CLIENT] = {texte::MOTIF_RUE,       texte::MOTIF_NUMERO,
                                               texte::MOTIF_LOCALITE,  texte::MOTIF_CODE_POSTAL,
                                               texte::MOTIF_TELEPHONE, texte::MOTIF_EMAIL};
    for (size_t k = 0; k < CHAMPS_CLIENT; ++k) {
        client[k] = textesDuMotif(motifs[k]);
    }
    const std::string fin(1, texte::FIN_DE_LIGNE);
    const std::string blancs(texte::BLANCS, texte::BLANCS_FICHIER);
    const std::string regle = texte::REGLE;
    Textes t;
    t.avantJour = std::string(texte::ENTETE_FIRME) + texte::TITRE + texte::LIBELLE_DATE + date[0];
    t.apresJour = date[1];
    t.apresMois = date[2];
    t.avantNom = date[3] + texte::LIBELLE_CLIENT + nom[0];
    t.avantRue = nom[1] + client[0][0];
    for (size_t k = 1; k < CHAMPS_CLIENT; ++k) {
        t.libelles[k] = client[k - 1][1] + client[k][0];
    }
    t.teteTableau = client[CHAMPS_CLIENT - 1][1] + fin + regle + blancs + fin +
                    textesDuMotif(texte::MOTIF_TETE)[0] + blancs + fin + regle;
    const std::vector<std::string> ligne = textesDuMotif(texte::MOTIF_LIGNE);
    std::copy(ligne.begin(), ligne.end(), t.ligne);
    t.avantTotal = fin + regle + textesDuMotif(texte::MOTIF_TOTAL)[0];
    return t;
}

// The parts of the document, for the messages.
constexpr char EN_TETE[] = "l'en-tête de la facture";
constexpr char BLOC[] = "le bloc client";
constexpr char TETE[] = "la tête du tableau";
constexpr char LIGNE[] = "une ligne d'article";
constexpr char FIN[] = "la fin de la facture";

// ---- The fields ------------------------------------------------------------

// What a number field holds: a float, widened, or a double, each as %.Nf
// writes a finite value; the total may also be infinite, or no number.
enum class Genre { entier, prix, montant, total };

struct Nombre {
    const char *nom; // for the messages: "le prix unitaire"
    Genre genre;
    size_t largeur;
    bool zeros; // padded with zeros after the sign rather than blanks
    size_t precision;
};

constexpr Nombre JOUR = {"le jour", Genre::entier, 2, true, 0};
constexpr Nombre MOIS = {"le mois", Genre::entier, 2, true, 0};
constexpr Nombre ANNEE = {"l'année", Genre::entier, 2, true, 0};
constexpr Nombre CODE_POSTAL = {"le code postal", Genre::entier, 0, false, 0};
constexpr Nombre PRIX = {"le prix unitaire", Genre::prix, 12, false, 2};
constexpr Nombre QUANTITE = {"la quantité", Genre::entier, 14, false, 0};
constexpr Nombre MONTANT = {"le montant", Genre::montant, 12, false, 2};
constexpr Nombre TOTAL = {"le total", Genre::total, 0, false, 6};
constexpr size_t LARGEUR_DESIGNATION = 34;

// The fields a line read leaves: room for the newline and the terminator.
constexpr size_t TEXTE_MAX = CAPACITE_TEXTE - 2;
constexpr size_t TELEPHONE_MAX = CAPACITE_TELEPHONE - 2;

// ---- Writing ---------------------------------------------------------------

// A field as its conversion writes it: padded on the left to the width,
// with zeros after the sign under the 0 flag, with blanks otherwise.
std::string remplir(std::string_view valeur, size_t largeur, bool zeros = false) {
    const size_t manque = largeur > valeur.size() ? largeur - valeur.size() : 0;
    if (!zeros) {
        return std::string(manque, ' ') + std::string(valeur);
    }
    const size_t signe = valeur.starts_with('-') ? 1 : 0;
    return std::string(valeur.substr(0, signe)) + std::string(manque, '0') +
           std::string(valeur.substr(signe));
}

std::string remplir(std::string_view valeur, const Nombre &nombre) {
    return remplir(valeur, nombre.largeur, nombre.zeros);
}

// ---- Reading ---------------------------------------------------------------

// Where the bytes stop being an invoice, and why. A fault that tells of a
// field says more than a literal that differs or bytes that end there.
struct Faute {
    size_t position;
    std::string message;
    bool precise = true;
};

using Issue = std::optional<Faute>;

// The line of the literal that holds the byte expected.
std::string attendu(std::string_view litteral, size_t decalage, const char *element) {
    if (litteral[decalage] == texte::FIN_DE_LIGNE) {
        return std::string(element) + " : fin de ligne attendue";
    }
    const size_t avant = litteral.rfind(texte::FIN_DE_LIGNE, decalage);
    const size_t debut = avant == std::string_view::npos ? 0 : avant + 1;
    const size_t fin = litteral.find(texte::FIN_DE_LIGNE, decalage);
    return std::string(element) + " : « " + std::string(litteral.substr(debut, fin - debut)) +
           " » attendu";
}

Faute coupe(size_t position, const char *element) {
    return {position, std::string("le fichier s'arrête dans ") + element, false};
}

// The literal at *position, which then passes it.
Issue comparer(std::string_view octets, size_t *position, std::string_view litteral,
               const char *element) {
    const std::string_view reste = octets.substr(*position);
    const size_t commun = static_cast<size_t>(
        std::mismatch(litteral.begin(), litteral.end(), reste.begin(), reste.end()).first -
        litteral.begin());
    const size_t ici = *position + commun;
    if (commun == litteral.size()) {
        *position = ici;
        return std::nullopt;
    }
    if (commun == reste.size()) {
        return coupe(ici, element);
    }
    return Faute{ici, attendu(litteral, commun, element), false};
}

size_t sauter(std::string_view octets, size_t i, bool (*garder)(char)) {
    while (i < octets.size() && garder(octets[i])) {
        ++i;
    }
    return i;
}

bool estChiffre(char c) {
    return c >= '0' && c <= '9';
}

bool estBlanc(char c) {
    return c == ' ';
}

// The characters a number conversion could have written here: blanks, a
// sign, then digits (with a point for %f), or inf or nan.
size_t etendueNombre(std::string_view octets, size_t position, bool flottant) {
    size_t i = sauter(octets, position, estBlanc);
    if (i < octets.size() && octets[i] == '-') {
        ++i;
    }
    if (flottant) {
        for (const std::string_view mot : {"inf", "nan"}) {
            if (octets.substr(i).starts_with(mot)) {
                return i + mot.size() - position;
            }
        }
    }
    i = sauter(octets, i, estChiffre);
    if (flottant && i < octets.size() && octets[i] == '.') {
        i = sauter(octets, i + 1, estChiffre);
    }
    return i - position;
}

// Digits as %.Nf writes a finite number: no leading zero but a lone one,
// a point, N decimals.
bool nombreEcrit(std::string_view nombre, size_t precision) {
    const std::string_view chiffres = nombre.substr(nombre.starts_with('-') ? 1 : 0);
    const size_t point = chiffres.find('.');
    if (point == std::string_view::npos || point == 0 || chiffres.size() - point - 1 != precision) {
        return false;
    }
    return point == 1 || chiffres[0] != '0';
}

// The most a double takes under %.6f: a sign, 309 digits, a point and the
// decimals.
constexpr size_t CHIFFRES_MAX = 320;

// Whether digits as %.Nf writes them are what it writes of some value of
// the type. If a value does, it lies within half a last decimal of them,
// and so does the value nearest them, which then rounds to them as well:
// only a value exactly half a decimal away on the other side would not,
// and two binary fractions are never one decimal apart.
template <typename Flottant> bool valeurEcrite(std::string_view chiffres) {
    Flottant proche = 0;
    if (std::from_chars(chiffres.begin(), chiffres.end(), proche).ec != std::errc{}) {
        return false; // beyond the type's range
    }
    const size_t decimales = chiffres.size() - chiffres.find('.') - 1;
    char ecrit[CHIFFRES_MAX];
    const char *fin = std::to_chars(ecrit, ecrit + CHIFFRES_MAX, static_cast<double>(proche),
                                    std::chars_format::fixed, static_cast<int>(decimales))
                          .ptr;
    return chiffres == std::string_view(ecrit, static_cast<size_t>(fin - ecrit));
}

// What the field's conversion writes of the number these digits stand
// for, padding included; empty when no value of its type prints so.
std::string ecritureDe(const Nombre &champ, std::string_view nombre, bool *horsLimites) {
    if (champ.genre == Genre::entier) {
        int32_t entier = 0;
        // The span holds a sign and digits alone: a number, all of it read.
        const std::errc erreur = std::from_chars(nombre.begin(), nombre.end(), entier).ec;
        *horsLimites = erreur == std::errc::result_out_of_range;
        return erreur == std::errc{} ? remplir(std::to_string(entier), champ) : "";
    }
    const bool fini = nombreEcrit(nombre, champ.precision) &&
                      (champ.genre == Genre::montant ? valeurEcrite<double>(nombre)
                                                     : valeurEcrite<float>(nombre));
    return fini || (champ.genre == Genre::total && totalNonFini(nombre)) ? remplir(nombre, champ)
                                                                         : "";
}

// A number field at *position: the span read must be what its conversion
// writes of it. *valeur is its digits, without their padding.
Issue lireNombre(std::string_view octets, size_t *position, const Nombre &champ,
                 const char *element, std::string_view *valeur) {
    const std::string_view brut =
        octets.substr(*position, etendueNombre(octets, *position, champ.genre != Genre::entier));
    const std::string_view nombre = brut.substr(sauter(brut, 0, estBlanc));
    bool horsLimites = false;
    const std::string ecrit = ecritureDe(champ, nombre, &horsLimites);
    if (ecrit.empty() || ecrit != brut) {
        // Cut short by the end of the bytes, or no number at all there.
        if (*position + brut.size() == octets.size() &&
            (brut.size() < champ.largeur || nombre.empty())) {
            return coupe(*position, element);
        }
        return Faute{*position,
                     std::string(champ.nom) + (horsLimites ? " dépasse les entiers de 32 bits"
                                                           : " n'est pas un nombre tel que "
                                                             "facture l'écrit")};
    }
    *position += brut.size();
    *valeur = nombre;
    return std::nullopt;
}

// What ends a word read with %s: white space in the C locale.
bool estSeparateurDeMot(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The designation: its column, blanks first, then bytes that are no blank.
Issue lireDesignation(std::string_view octets, size_t *position, std::string_view *valeur) {
    const size_t fin = *position + LARGEUR_DESIGNATION;
    const size_t debut = std::min(sauter(octets, *position, estBlanc), fin);
    for (size_t i = debut; i < fin; ++i) {
        if (i == octets.size()) {
            return coupe(i, LIGNE);
        }
        const char c = octets[i];
        if (c == '\0' || estSeparateurDeMot(c)) {
            const char *pourquoi = c == texte::FIN_DE_LIGNE ? " est coupée par une fin de ligne"
                                   : c == '\0'              ? " contient un octet nul"
                                                            : " contient un blanc";
            return Faute{i, std::string("la désignation") + pourquoi};
        }
    }
    *valeur = octets.substr(debut, fin - debut);
    *position = fin;
    return std::nullopt;
}

Issue lireMarque(std::string_view octets, size_t *position, bool *reduite) {
    if (*position == octets.size()) {
        return coupe(*position, LIGNE);
    }
    const char c = octets[*position];
    if (c != texte::MARQUE_REDUITE && c != texte::MARQUE_PLEINE) {
        return Faute{*position, "la marque de réduction n'est ni « x » ni un blanc"};
    }
    *reduite = c == texte::MARQUE_REDUITE;
    ++*position;
    return std::nullopt;
}

// ---- The client block ------------------------------------------------------

// A text field of the client block: 0 to its capacity of bytes, none a
// newline or a NUL.
struct Texte {
    const char *nom;
    size_t capacite;
};

constexpr Texte NOM = {"le nom du client", TEXTE_MAX};
constexpr Texte TEXTES_CLIENT[CHAMPS_CLIENT] = {
    {"la rue", TEXTE_MAX}, {"le numéro", TEXTE_MAX},        {"la localité", TEXTE_MAX},
    {"le code postal", 0}, {"le téléphone", TELEPHONE_MAX}, {"l'adresse email", TEXTE_MAX}};
constexpr size_t RANG_CODE_POSTAL = 3;

size_t finDeLigne(std::string_view octets, size_t position) {
    return std::min(octets.find(texte::FIN_DE_LIGNE, position), octets.size());
}

// Whether the literal that follows a text starts later on its line (or at
// its end): a text that fills its capacity is then too long, else the
// literal is missing.
bool plusLoinSurLaLigne(std::string_view octets, size_t position, std::string_view suivant) {
    const size_t etendue = finDeLigne(octets, position) - position + suivant.size();
    return octets.substr(position, etendue).find(suivant) != std::string_view::npos;
}

// A text that fills its capacity before its line's end, or that holds a
// NUL there: the fault at its byte, if it has one.
Issue texteFautif(std::string_view octets, size_t debut, const Texte &champ,
                  std::string_view suivant) {
    const std::string_view texte = octets.substr(debut, finDeLigne(octets, debut) - debut);
    const size_t nul = texte.substr(0, champ.capacite + 1).find('\0');
    if (nul != std::string_view::npos) {
        return Faute{debut + nul, std::string(champ.nom) + " contient un octet nul"};
    }
    const size_t plein = debut + champ.capacite;
    if (texte.size() > champ.capacite && plusLoinSurLaLigne(octets, plein, suivant)) {
        return Faute{plein, std::string(champ.nom) + " dépasse " + std::to_string(champ.capacite) +
                                " octets"};
    }
    return std::nullopt;
}

// The search of the client line. A text ends at the earliest label that
// leaves a reading of the whole rest of the line; where none does, the
// fault told is the one that went through more of the line, then one that
// found a field wrong, then the one that went farther into the bytes.
struct Recherche {
    std::string_view octets;
    const Textes *textes;
    std::string_view valeurs[CHAMPS_CLIENT];
    size_t fin = 0; // the line's end, once read
    size_t rang = 0;
    Issue faute;
};

void retenir(Recherche *r, size_t rang, Faute faute) {
    const bool mieux = !r->faute || rang > r->rang ||
                       (rang == r->rang &&
                        (faute.precise != r->faute->precise ? faute.precise
                                                            : faute.position > r->faute->position));
    if (mieux) {
        r->rang = rang;
        r->faute = std::move(faute);
    }
}

bool lireChamp(Recherche *r, size_t k, size_t position);

// The label of field k and the rest of the line; past the last field, the
// line's end, which the table head follows.
bool lireSuite(Recherche *r, size_t k, size_t position) {
    if (k == CHAMPS_CLIENT) {
        if (position == r->octets.size() || r->octets[position] == texte::FIN_DE_LIGNE) {
            r->fin = position;
            return true;
        }
        retenir(r, 2 * k, {position, attendu(r->textes->teteTableau, 0, TETE), false});
        return false;
    }
    if (Issue faute = comparer(r->octets, &position, r->textes->libelles[k], BLOC)) {
        retenir(r, 2 * k, std::move(*faute));
        return false;
    }
    return lireChamp(r, k, position);
}

bool lireCodePostal(Recherche *r, size_t position) {
    if (Issue faute =
            lireNombre(r->octets, &position, CODE_POSTAL, BLOC, &r->valeurs[RANG_CODE_POSTAL])) {
        retenir(r, 2 * RANG_CODE_POSTAL + 1, std::move(*faute));
        return false;
    }
    return lireSuite(r, RANG_CODE_POSTAL + 1, position);
}

// Field k at position, each of its lengths in turn, then the rest.
bool lireChamp(Recherche *r, size_t k, size_t position) {
    if (k == RANG_CODE_POSTAL) {
        return lireCodePostal(r, position);
    }
    const Texte &champ = TEXTES_CLIENT[k];
    const std::string_view suivant =
        k + 1 < CHAMPS_CLIENT ? r->textes->libelles[k + 1] : r->textes->teteTableau;
    const size_t fin = std::min(finDeLigne(r->octets, position), position + champ.capacite);
    for (size_t ici = position;; ++ici) {
        r->valeurs[k] = r->octets.substr(position, ici - position);
        if (lireSuite(r, k + 1, ici)) {
            return true;
        }
        if (ici == fin || r->octets[ici] == '\0') {
            break;
        }
    }
    if (Issue faute = texteFautif(r->octets, position, champ, suivant)) {
        retenir(r, 2 * k + 2, std::move(*faute));
    }
    return false;
}

// The client's name, which runs to its line's end.
Issue lireNom(const Textes &t, std::string_view octets, size_t *position, std::string_view *nom) {
    const std::string_view avantRue = t.avantRue;
    if (Issue faute = texteFautif(octets, *position, NOM, avantRue)) {
        return faute;
    }
    const size_t fin = finDeLigne(octets, *position);
    if (fin - *position > NOM.capacite) {
        return Faute{*position + NOM.capacite, attendu(avantRue, 0, BLOC), false};
    }
    *nom = octets.substr(*position, fin - *position);
    *position = fin;
    return comparer(octets, position, avantRue, BLOC);
}

// The client line from its street, to the line's end.
Issue lireLigneClient(const Textes &t, std::string_view octets, size_t *position,
                      ClientLu *client) {
    Recherche r = {octets, &t, {}, 0, 0, std::nullopt};
    if (!lireChamp(&r, 0, *position)) {
        return r.faute;
    }
    std::string *const champs[CHAMPS_CLIENT] = {&client->rue,       &client->numero,
                                                &client->localite,  &client->codePostal,
                                                &client->telephone, &client->email};
    for (size_t k = 0; k < CHAMPS_CLIENT; ++k) {
        *champs[k] = r.valeurs[k];
    }
    *position = r.fin;
    return std::nullopt;
}

// ---- The invoice -----------------------------------------------------------

int ligneDe(std::string_view octets, size_t position) {
    return 1 +
           static_cast<int>(std::count(octets.begin(), octets.begin() + static_cast<long>(position),
                                       texte::FIN_DE_LIGNE));
}

ErreurLecture erreur(std::string_view octets, const Faute &faute) {
    return {ligneDe(octets, faute.position), faute.message};
}

int32_t entier(std::string_view chiffres) {
    int32_t n = 0;
    std::from_chars(chiffres.begin(), chiffres.end(), n);
    return n;
}

// The date's three numbers, as read.
struct DateLue {
    std::string_view jour;
    std::string_view mois;
    std::string_view annee;
};

Issue lireDate(const Textes &t, std::string_view octets, size_t *position, DateLue *date) {
    Issue faute = comparer(octets, position, t.avantJour, EN_TETE);
    faute = faute ? faute : lireNombre(octets, position, JOUR, EN_TETE, &date->jour);
    faute = faute ? faute : comparer(octets, position, t.apresJour, EN_TETE);
    faute = faute ? faute : lireNombre(octets, position, MOIS, EN_TETE, &date->mois);
    faute = faute ? faute : comparer(octets, position, t.apresMois, EN_TETE);
    return faute ? faute : lireNombre(octets, position, ANNEE, EN_TETE, &date->annee);
}

// Only a day of its own calendar passes facture's date entry.
Issue jourDuCalendrier(std::string_view octets, const DateLue &lue, FactureLue *facture) {
    facture->jour = entier(lue.jour);
    facture->mois = entier(lue.mois);
    facture->annee = entier(lue.annee);
    const Date date = {facture->jour, facture->mois, facture->annee};
    if (dateValide(&date) == 0) {
        return Faute{static_cast<size_t>(lue.jour.data() - octets.data()),
                     "la date " + std::string(lue.jour) + "/" + std::string(lue.mois) + "/" +
                         std::string(lue.annee) + " n'est pas un jour du calendrier"};
    }
    return std::nullopt;
}

// From the firm's header to the table head; the date is judged once the
// whole head is read.
Issue lireTete(const Textes &t, std::string_view octets, size_t *position, FactureLue *facture) {
    DateLue date;
    std::string_view nom;
    Issue faute = lireDate(t, octets, position, &date);
    faute = faute ? faute : comparer(octets, position, t.avantNom, BLOC);
    faute = faute ? faute : lireNom(t, octets, position, &nom);
    faute = faute ? faute : lireLigneClient(t, octets, position, &facture->client);
    faute = faute ? faute : comparer(octets, position, t.teteTableau, TETE);
    faute = faute ? faute : jourDuCalendrier(octets, date, facture);
    facture->client.nom = nom;
    return faute;
}

// A row's fields, as read.
struct LigneBrute {
    std::string_view designation;
    std::string_view prix;
    std::string_view quantite;
    bool reduite = false;
    std::string_view montant;
};

Issue lireLigne(const Textes &t, std::string_view octets, size_t *position, LigneBrute *l) {
    const std::string *textes = t.ligne;
    Issue faute = comparer(octets, position, textes[0], LIGNE);
    faute = faute ? faute : lireDesignation(octets, position, &l->designation);
    faute = faute ? faute : comparer(octets, position, textes[1], LIGNE);
    faute = faute ? faute : lireNombre(octets, position, PRIX, LIGNE, &l->prix);
    faute = faute ? faute : comparer(octets, position, textes[2], LIGNE);
    faute = faute ? faute : lireNombre(octets, position, QUANTITE, LIGNE, &l->quantite);
    faute = faute ? faute : comparer(octets, position, textes[3], LIGNE);
    faute = faute ? faute : lireMarque(octets, position, &l->reduite);
    faute = faute ? faute : comparer(octets, position, textes[4], LIGNE);
    faute = faute ? faute : lireNombre(octets, position, MONTANT, LIGNE, &l->montant);
    return faute ? faute : comparer(octets, position, textes[5], LIGNE);
}

// A row read at debut: its mark must follow its quantity, its amount its
// price and its quantity.
Issue garderLigne(size_t debut, const LigneBrute &l, FactureLue *facture) {
    Article article = {};
    article.quantite = entier(l.quantite);
    if (l.reduite != ligneReduite(&article)) {
        return Faute{debut + 1,
                     "la marque de réduction ne suit pas la quantité (« x » dès 20 unités)"};
    }
    if (!montantDecoule(l.prix, article.quantite, l.montant)) {
        return Faute{debut + 1, "le montant " + std::string(l.montant) +
                                    " ne découle pas du prix " + std::string(l.prix) +
                                    " et de la quantité " + std::string(l.quantite)};
    }
    facture->lignes.push_back({std::string(l.designation), std::string(l.prix),
                               std::string(l.quantite), l.reduite, std::string(l.montant)});
    return std::nullopt;
}

constexpr size_t LIGNES_MAX = 3;

// The end of the table and the total, which must follow the rows' amounts,
// then nothing.
Issue finir(std::string_view octets, size_t debut, size_t apres, std::string_view total,
            FactureLue *facture) {
    if (facture->lignes.empty()) {
        return Faute{debut + 1, "le tableau n'a aucune ligne d'article"};
    }
    if (!totalDecoule(facture->lignes, total)) {
        return Faute{static_cast<size_t>(total.data() - octets.data()),
                     "le total " + std::string(total) + " ne découle pas des montants des lignes"};
    }
    if (apres != octets.size()) {
        return Faute{apres, "des octets suivent le total"};
    }
    facture->total = total;
    return std::nullopt;
}

// The rows, then the end. Where neither a row nor the end can be read,
// the one that went farther tells why, the row at equal places.
Issue lireCorps(const Textes &t, std::string_view octets, size_t position, FactureLue *facture) {
    while (true) {
        size_t apres = position;
        std::string_view total;
        Issue finManquee = comparer(octets, &apres, t.avantTotal, FIN);
        finManquee = finManquee ? finManquee : lireNombre(octets, &apres, TOTAL, FIN, &total);
        if (!finManquee) {
            return finir(octets, position, apres, total, facture);
        }
        apres = position;
        LigneBrute ligne;
        if (Issue ligneManquee = lireLigne(t, octets, &apres, &ligne)) {
            return finManquee->position > ligneManquee->position ? finManquee : ligneManquee;
        }
        if (facture->lignes.size() == LIGNES_MAX) {
            return Faute{position + 1,
                         "une quatrième ligne d'article : une facture en compte trois au plus"};
        }
        if (Issue faute = garderLigne(position, ligne, facture)) {
            return faute;
        }
        position = apres;
    }
}

} // namespace

std::optional<ErreurLecture> lireFacture(std::string_view octets, FactureLue *facture) {
    if (octets.empty()) {
        return ErreurLecture{1, "le fichier est vide"};
    }
    // The texts are made for each reading: a few hundred bytes.
    const Textes t = faireTextes();
    FactureLue lue = {};
    size_t position = 0;
    Issue faute = lireTete(t, octets, &position, &lue);
    faute = faute ? faute : lireCorps(t, octets, position, &lue);
    if (faute) {
        return erreur(octets, *faute);
    }
    *facture = std::move(lue);
    return std::nullopt;
}

std::string ecrireFactureLue(const FactureLue *facture) {
    const Textes t = faireTextes();
    const ClientLu &c = facture->client;
    std::string o = t.avantJour + remplir(std::to_string(facture->jour), JOUR) + t.apresJour +
                    remplir(std::to_string(facture->mois), MOIS) + t.apresMois +
                    remplir(std::to_string(facture->annee), ANNEE) + t.avantNom + c.nom +
                    t.avantRue + c.rue;
    const std::string *const champs[CHAMPS_CLIENT] = {&c.rue,        &c.numero,    &c.localite,
                                                      &c.codePostal, &c.telephone, &c.email};
    for (size_t k = 1; k < CHAMPS_CLIENT; ++k) {
        o += t.libelles[k] + *champs[k];
    }
    o += t.teteTableau;
    for (const LigneLue &l : facture->lignes) {
        const char marque = l.reduite ? texte::MARQUE_REDUITE : texte::MARQUE_PLEINE;
        o += t.ligne[0] + remplir(l.designation, LARGEUR_DESIGNATION) + t.ligne[1] +
             remplir(l.prixHTVA, PRIX) + t.ligne[2] + remplir(l.quantite, QUANTITE) + t.ligne[3] +
             marque + t.ligne[4] + remplir(l.montant, MONTANT) + t.ligne[5];
    }
    return o + t.avantTotal + facture->total;
}
