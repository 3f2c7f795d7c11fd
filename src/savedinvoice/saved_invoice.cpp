// The reader of a saved invoice, and its writer back. Both walk the same
// sequences of pieces, made from the texts and printf patterns the render
// writers print (render/invoice_texts.hpp): a literal must match byte for
// byte; a conversion takes its field, which is then checked to be what
// the conversion writes, with the conversion's own width, flag and
// precision. Writing back pads each field as the conversion does.
#include "savedinvoice/saved_invoice.hpp"

#include "core/records.hpp"
#include "entry/entry.hpp"
#include "render/invoice_texts.hpp"
#include "render/pricing.hpp"
#include "savedinvoice/amounts.hpp"
#include "savedinvoice/saved_invoice_pricing.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace {

// What a conversion takes from the file.
enum class Genre {
    texte,   // %s: any byte but a newline or a NUL, up to its capacity
    mot,     // %34s: a designation, right-aligned, without a blank; the width
             // holds any designation, so the field is exactly that wide
    entier,  // %d: a 32-bit integer
    prix,    // %.2f: a finite float, widened
    montant, // %.2f: a finite double
    total,   // %f: a finite float, widened, or inf or nan with their sign
    marque,  // %c: the reduction mark
};

struct Champ {
    const char *nom; // for the messages: "la rue"
    Genre genre;
    size_t capacite; // the most bytes of a text
};

// A literal, or one conversion of a pattern and the field it takes.
struct Piece {
    const char *element; // the part of the document, for the messages
    std::string litteral;
    char type; // 0 for a literal, else the conversion's letter
    size_t largeur;
    bool zeros;
    size_t precision;
    Champ champ;
};

using Sequence = std::vector<Piece>;

// The fields a line read leaves: room for the newline and the terminator.
constexpr size_t TEXTE_MAX = CAPACITE_TEXTE - 2;
constexpr size_t TELEPHONE_MAX = CAPACITE_TELEPHONE - 2;
constexpr size_t PRECISION_PAR_DEFAUT = 6;

// A literal that follows another one lengthens it.
void ajouterTexte(Sequence *sequence, std::string_view texte, const char *element) {
    if (!sequence->empty() && sequence->back().type == 0) {
        sequence->back().litteral += texte;
        return;
    }
    sequence->push_back({element, std::string(texte), 0, 0, false, 0, {}});
}

size_t nombreDuMotif(const char *motif, size_t *i) {
    size_t n = 0;
    while (motif[*i] >= '0' && motif[*i] <= '9') {
        n = n * 10 + static_cast<size_t>(motif[(*i)++] - '0');
    }
    return n;
}

// The pieces of a printf pattern; its conversions take the fields in order.
void ajouterMotif(Sequence *sequence, const char *motif, const char *element,
                  std::initializer_list<Champ> champs) {
    const Champ *champ = champs.begin();
    size_t i = 0;
    while (motif[i] != '\0') {
        if (motif[i] != '%' || motif[i + 1] == '%') {
            ajouterTexte(sequence, std::string_view(&motif[i], 1), element);
            i += motif[i] == '%' ? 2 : 1;
            continue;
        }
        Piece piece = {element, "", 0, 0, motif[++i] == '0', PRECISION_PAR_DEFAUT, *champ++};
        piece.largeur = nombreDuMotif(motif, &i);
        if (motif[i] == '.') {
            ++i;
            piece.precision = nombreDuMotif(motif, &i);
        }
        piece.type = motif[i++];
        sequence->push_back(piece);
    }
}

constexpr char EN_TETE[] = "l'en-tête de la facture";
constexpr char BLOC[] = "le bloc client";
constexpr char TETE[] = "la tête du tableau";
constexpr char LIGNE[] = "une ligne d'article";
constexpr char FIN[] = "la fin de la facture";

constexpr std::string_view FIN_DE_LIGNE(&texte::FIN_DE_LIGNE, 1);

// From the firm's header to the table head, in the order the render writes
// them: the date's three numbers, then the client's seven fields.
Sequence faireTete() {
    Sequence s;
    ajouterTexte(&s, texte::ENTETE_FIRME, EN_TETE);
    ajouterTexte(&s, texte::TITRE, EN_TETE);
    ajouterTexte(&s, texte::LIBELLE_DATE, EN_TETE);
    ajouterMotif(&s, texte::MOTIF_DATE, EN_TETE,
                 {{"le jour", Genre::entier, 0},
                  {"le mois", Genre::entier, 0},
                  {"l'année", Genre::entier, 0}});
    ajouterTexte(&s, texte::LIBELLE_CLIENT, BLOC);
    ajouterMotif(&s, texte::MOTIF_NOM, BLOC, {{"le nom du client", Genre::texte, TEXTE_MAX}});
    ajouterMotif(&s, texte::MOTIF_RUE, BLOC, {{"la rue", Genre::texte, TEXTE_MAX}});
    ajouterMotif(&s, texte::MOTIF_NUMERO, BLOC, {{"le numéro", Genre::texte, TEXTE_MAX}});
    ajouterMotif(&s, texte::MOTIF_LOCALITE, BLOC, {{"la localité", Genre::texte, TEXTE_MAX}});
    ajouterMotif(&s, texte::MOTIF_CODE_POSTAL, BLOC, {{"le code postal", Genre::entier, 0}});
    ajouterMotif(&s, texte::MOTIF_TELEPHONE, BLOC, {{"le téléphone", Genre::texte, TELEPHONE_MAX}});
    ajouterMotif(&s, texte::MOTIF_EMAIL, BLOC, {{"l'adresse email", Genre::texte, TEXTE_MAX}});
    const std::string_view blancs(texte::BLANCS, texte::BLANCS_FICHIER);
    ajouterTexte(&s, FIN_DE_LIGNE, TETE);
    ajouterTexte(&s, texte::REGLE, TETE);
    ajouterTexte(&s, blancs, TETE);
    ajouterTexte(&s, FIN_DE_LIGNE, TETE);
    ajouterMotif(&s, texte::MOTIF_TETE, TETE, {});
    ajouterTexte(&s, blancs, TETE);
    ajouterTexte(&s, FIN_DE_LIGNE, TETE);
    ajouterTexte(&s, texte::REGLE, TETE);
    return s;
}

Sequence faireLigne() {
    Sequence s;
    ajouterMotif(&s, texte::MOTIF_LIGNE, LIGNE,
                 {{"la désignation", Genre::mot, 0},
                  {"le prix unitaire", Genre::prix, 0},
                  {"la quantité", Genre::entier, 0},
                  {"la marque de réduction", Genre::marque, 0},
                  {"le montant", Genre::montant, 0}});
    return s;
}

Sequence faireFin() {
    Sequence s;
    ajouterTexte(&s, FIN_DE_LIGNE, FIN);
    ajouterTexte(&s, texte::REGLE, FIN);
    ajouterMotif(&s, texte::MOTIF_TOTAL, FIN, {{"le total", Genre::total, 0}});
    return s;
}

// The three sequences of an invoice document, made for each reading or
// writing: a few hundred bytes of patterns.
struct Modele {
    Sequence tete = faireTete();
    Sequence ligne = faireLigne();
    Sequence fin = faireFin();
};

// ---- Writing ---------------------------------------------------------------

// A field as its conversion writes it: padded on the left to the width,
// with zeros after the sign under the 0 flag, with blanks otherwise.
std::string remplir(const Piece &piece, std::string_view valeur) {
    const size_t manque = piece.largeur > valeur.size() ? piece.largeur - valeur.size() : 0;
    if (!piece.zeros) {
        return std::string(manque, ' ') + std::string(valeur);
    }
    const size_t signe = valeur.starts_with('-') ? 1 : 0;
    return std::string(valeur.substr(0, signe)) + std::string(manque, '0') +
           std::string(valeur.substr(signe));
}

void composer(std::string *sortie, const Sequence &sequence,
              std::initializer_list<std::string_view> valeurs) {
    const std::string_view *valeur = valeurs.begin();
    for (const Piece &piece : sequence) {
        *sortie += piece.type == 0 ? piece.litteral : remplir(piece, *valeur++);
    }
}

// ---- Reading ---------------------------------------------------------------

enum class Raison {
    litteral,   // a literal differs
    finFichier, // the bytes end inside a piece
    // The reasons that tell of a field.
    tropLong,    // a text beyond its capacity
    octetNul,    // a NUL in a text
    finLigne,    // a newline inside a designation
    blanc,       // a blank inside a designation
    illisible,   // a number not as its conversion writes it
    horsLimites, // an integer beyond 32 bits
    marque,      // neither mark
};

// Where a reading failed. Of the attempts, the one that went through
// more of the sequence tells why, then one that found a field wrong, then
// the one that went farther into the bytes.
struct Echec {
    bool present;
    size_t indice; // in the sequence
    size_t position;
    Raison raison;
    const Piece *piece;
    size_t decalage; // in a literal, where it differs
};

struct Lecture {
    std::string_view octets;
    std::vector<std::string_view> valeurs; // one per conversion, in order
    Echec echec;
};

// A literal that differs, or the end of the bytes, says less than a field
// found wrong at the same place.
bool precise(Raison raison) {
    return raison > Raison::finFichier;
}

bool avant(const Echec &a, const Echec &b) {
    if (a.indice != b.indice) {
        return a.indice < b.indice;
    }
    if (precise(a.raison) != precise(b.raison)) {
        return precise(b.raison);
    }
    return a.position < b.position;
}

void echouer(Lecture *lecture, Echec echec) {
    if (!lecture->echec.present || avant(lecture->echec, echec)) {
        lecture->echec = echec;
        lecture->echec.present = true;
    }
}

bool apparier(Lecture *lecture, const Sequence &sequence, size_t indice, size_t valeur,
              size_t position, size_t *finale);

bool apparierLitteral(Lecture *lecture, const Sequence &sequence, size_t indice, size_t valeur,
                      size_t position, size_t *finale) {
    const Piece &piece = sequence[indice];
    const std::string_view reste = lecture->octets.substr(position);
    for (size_t k = 0; k < piece.litteral.size(); ++k) {
        if (k == reste.size() || reste[k] != piece.litteral[k]) {
            const Raison raison = k == reste.size() ? Raison::finFichier : Raison::litteral;
            echouer(lecture, {true, indice, position + k, raison, &piece, k});
            return false;
        }
    }
    return apparier(lecture, sequence, indice + 1, valeur, position + piece.litteral.size(),
                    finale);
}

// Whether the literal after a text starts later on its line (or at its
// end): a text that fills its capacity is then too long, else the literal
// is missing.
bool plusLoinSurLaLigne(std::string_view octets, size_t position, const Piece &suivante) {
    const size_t finDeLigne = std::min(octets.find(texte::FIN_DE_LIGNE, position), octets.size());
    const size_t etendue = finDeLigne - position + suivante.litteral.size();
    return octets.substr(position, etendue).find(suivante.litteral) != std::string_view::npos;
}

// A text without width ends at the earliest place where the rest of the
// sequence can still be read, within its capacity. Its failures are told
// with the piece that follows it.
bool apparierTexte(Lecture *lecture, const Sequence &sequence, size_t indice, size_t valeur,
                   size_t position, size_t *finale) {
    const Piece &piece = sequence[indice];
    const std::string_view octets = lecture->octets;
    for (size_t longueur = 0;; ++longueur) {
        lecture->valeurs[valeur] = octets.substr(position, longueur);
        if (apparier(lecture, sequence, indice + 1, valeur + 1, position + longueur, finale)) {
            return true;
        }
        const size_t ici = position + longueur;
        if (ici == octets.size() || octets[ici] == texte::FIN_DE_LIGNE) {
            return false;
        }
        const bool plein = longueur == piece.champ.capacite;
        if (octets[ici] == '\0' ||
            (plein && plusLoinSurLaLigne(octets, ici, sequence[indice + 1]))) {
            const Raison raison = octets[ici] == '\0' ? Raison::octetNul : Raison::tropLong;
            echouer(lecture, {true, indice + 1, ici, raison, &piece, 0});
            return false;
        }
        if (plein) {
            return false;
        }
    }
}

// What ends a word read with %s: white space in the C locale.
bool estSeparateurDeMot(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A designation: its width, blanks first, then bytes that are no blank.
bool lireMot(Lecture *lecture, const Piece &piece, size_t indice, size_t position,
             size_t *suivante) {
    const std::string_view octets = lecture->octets;
    size_t debut = position;
    while (debut < octets.size() && debut < position + piece.largeur && octets[debut] == ' ') {
        ++debut;
    }
    for (size_t i = debut; i < position + piece.largeur; ++i) {
        if (i == octets.size() || estSeparateurDeMot(octets[i]) || octets[i] == '\0') {
            const Raison raison = i == octets.size()                 ? Raison::finFichier
                                  : octets[i] == texte::FIN_DE_LIGNE ? Raison::finLigne
                                  : octets[i] == '\0'                ? Raison::octetNul
                                                                     : Raison::blanc;
            echouer(lecture, {true, indice, i, raison, &piece, 0});
            return false;
        }
    }
    *suivante = position + piece.largeur;
    return true;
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
size_t etendueNombre(std::string_view octets, size_t position, char type) {
    size_t i = sauter(octets, position, estBlanc);
    if (i < octets.size() && octets[i] == '-') {
        ++i;
    }
    if (type == 'f') {
        for (const std::string_view mot : {"inf", "nan"}) {
            if (octets.substr(i).starts_with(mot)) {
                return i + mot.size() - position;
            }
        }
    }
    i = sauter(octets, i, estChiffre);
    if (type == 'f' && i < octets.size() && octets[i] == '.') {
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
template <typename Nombre> bool valeurEcrite(std::string_view chiffres) {
    Nombre proche = 0;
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

// A finite number as the field's conversion writes it, of the field's type:
// a price and the total are floats, an amount is a double.
bool nombreFiniEcrit(Genre genre, std::string_view nombre, size_t precision) {
    return nombreEcrit(nombre, precision) &&
           (genre == Genre::montant ? valeurEcrite<double>(nombre) : valeurEcrite<float>(nombre));
}

// A number field: what the conversion would write of the value read must
// be the bytes read, padding included.
bool lireNombre(Lecture *lecture, const Piece &piece, size_t indice, size_t position,
                size_t *suivante, std::string_view *valeur) {
    const std::string_view brut =
        lecture->octets.substr(position, etendueNombre(lecture->octets, position, piece.type));
    const std::string_view nombre = brut.substr(sauter(brut, 0, estBlanc));
    Raison raison = Raison::illisible;
    std::string ecrit;
    if (piece.type == 'd') {
        int32_t entier = 0;
        // The span holds a sign and digits alone: a number, all of it read.
        const std::errc erreur = std::from_chars(nombre.begin(), nombre.end(), entier).ec;
        if (erreur == std::errc::result_out_of_range) {
            raison = Raison::horsLimites;
        } else if (erreur == std::errc{}) {
            ecrit = remplir(piece, std::to_string(entier));
        }
    } else if (nombreFiniEcrit(piece.champ.genre, nombre, piece.precision) ||
               (piece.champ.genre == Genre::total && totalNonFini(nombre))) {
        ecrit = remplir(piece, nombre);
    }
    if (ecrit.empty() || ecrit != brut) {
        // Cut short by the end of the bytes, or no number at all there.
        const bool coupe = position + brut.size() == lecture->octets.size() &&
                           (brut.size() < piece.largeur || nombre.empty());
        echouer(lecture, {true, indice, position, coupe ? Raison::finFichier : raison, &piece, 0});
        return false;
    }
    *suivante = position + brut.size();
    *valeur = nombre;
    return true;
}

bool lireMarque(Lecture *lecture, const Piece &piece, size_t indice, size_t position,
                size_t *suivante) {
    const std::string_view octets = lecture->octets;
    if (position == octets.size() ||
        (octets[position] != texte::MARQUE_REDUITE && octets[position] != texte::MARQUE_PLEINE)) {
        const Raison raison = position == octets.size() ? Raison::finFichier : Raison::marque;
        echouer(lecture, {true, indice, position, raison, &piece, 0});
        return false;
    }
    *suivante = position + 1;
    return true;
}

bool apparier(Lecture *lecture, const Sequence &sequence, size_t indice, size_t valeur,
              size_t position, size_t *finale) {
    if (indice == sequence.size()) {
        *finale = position;
        return true;
    }
    const Piece &piece = sequence[indice];
    if (piece.type == 0) {
        return apparierLitteral(lecture, sequence, indice, valeur, position, finale);
    }
    if (piece.champ.genre == Genre::texte) {
        return apparierTexte(lecture, sequence, indice, valeur, position, finale);
    }
    size_t suivante = position;
    std::string_view *lu = &lecture->valeurs[valeur];
    bool lue = false;
    if (piece.champ.genre == Genre::mot) {
        lue = lireMot(lecture, piece, indice, position, &suivante);
        *lu = lecture->octets.substr(position, suivante - position);
        *lu = lu->substr(sauter(*lu, 0, estBlanc));
    } else if (piece.champ.genre == Genre::marque) {
        lue = lireMarque(lecture, piece, indice, position, &suivante);
        *lu = lecture->octets.substr(position, 1);
    } else {
        lue = lireNombre(lecture, piece, indice, position, &suivante, lu);
    }
    return lue && apparier(lecture, sequence, indice + 1, valeur + 1, suivante, finale);
}

size_t conversions(const Sequence &sequence) {
    size_t n = 0;
    for (const Piece &piece : sequence) {
        n += piece.type != 0 ? 1 : 0;
    }
    return n;
}

// Reads the sequence at *position, its fields into lecture->valeurs.
bool lireSequence(Lecture *lecture, const Sequence &sequence, size_t *position) {
    lecture->valeurs.assign(conversions(sequence), {});
    lecture->echec = {};
    return apparier(lecture, sequence, 0, 0, *position, position);
}

// ---- Messages --------------------------------------------------------------

int ligneDe(std::string_view octets, size_t position) {
    int ligne = 1;
    for (size_t i = 0; i < position; ++i) {
        ligne += octets[i] == texte::FIN_DE_LIGNE ? 1 : 0;
    }
    return ligne;
}

// The line of the literal that holds the byte expected.
std::string attendu(const Piece &piece, size_t decalage) {
    const std::string &texteAttendu = piece.litteral;
    if (texteAttendu[decalage] == texte::FIN_DE_LIGNE) {
        return std::string(piece.element) + " : fin de ligne attendue";
    }
    const size_t avant = texteAttendu.rfind(texte::FIN_DE_LIGNE, decalage);
    const size_t debut = avant == std::string::npos ? 0 : avant + 1;
    const size_t fin = texteAttendu.find(texte::FIN_DE_LIGNE, decalage);
    return std::string(piece.element) + " : « " + texteAttendu.substr(debut, fin - debut) +
           " » attendu";
}

std::string message(const Echec &echec) {
    const Piece &piece = *echec.piece;
    const std::string champ = piece.champ.nom == nullptr ? "" : piece.champ.nom;
    switch (echec.raison) {
    case Raison::litteral:
        return attendu(piece, echec.decalage);
    case Raison::finFichier:
        return std::string("le fichier s'arrête dans ") + piece.element;
    case Raison::tropLong:
        return champ + " dépasse " + std::to_string(piece.champ.capacite) + " octets";
    case Raison::octetNul:
        return champ + " contient un octet nul";
    case Raison::finLigne:
        return champ + " est coupée par une fin de ligne";
    case Raison::blanc:
        return champ + " contient un blanc";
    case Raison::illisible:
        return champ + " n'est pas un nombre tel que facture l'écrit";
    case Raison::horsLimites:
        return champ + " dépasse les entiers de 32 bits";
    default: // Raison::marque
        return champ + " n'est ni « x » ni un blanc";
    }
}

ErreurLecture erreur(std::string_view octets, size_t position, std::string texteErreur) {
    return {ligneDe(octets, position), std::move(texteErreur)};
}

ErreurLecture erreurLue(const Lecture &lecture) {
    return erreur(lecture.octets, lecture.echec.position, message(lecture.echec));
}

// A number read, wrong for what else the file holds: refused at its line.
ErreurLecture erreurDuChamp(const Lecture &lecture, std::string_view champ,
                            std::string texteErreur) {
    const auto position = static_cast<size_t>(champ.data() - lecture.octets.data());
    return erreur(lecture.octets, position, std::move(texteErreur));
}

// ---- The invoice -----------------------------------------------------------

int32_t entier(std::string_view chiffres) {
    int32_t n = 0;
    std::from_chars(chiffres.begin(), chiffres.end(), n);
    return n;
}

std::optional<ErreurLecture> lireTete(Lecture *lecture, const Modele &modele, size_t *position,
                                      FactureLue *lue) {
    if (!lireSequence(lecture, modele.tete, position)) {
        return erreurLue(*lecture);
    }
    const std::vector<std::string_view> &v = lecture->valeurs;
    lue->jour = entier(v[0]);
    lue->mois = entier(v[1]);
    lue->annee = entier(v[2]);
    // Only a day of its own calendar passes facture's date entry.
    const Date date = {lue->jour, lue->mois, lue->annee};
    if (dateValide(&date) == 0) {
        return erreurDuChamp(*lecture, v[0],
                             "la date " + std::string(v[0]) + "/" + std::string(v[1]) + "/" +
                                 std::string(v[2]) + " n'est pas un jour du calendrier");
    }
    ClientLu &c = lue->client;
    c.nom = v[3];
    c.rue = v[4];
    c.numero = v[5];
    c.localite = v[6];
    c.codePostal = v[7];
    c.telephone = v[8];
    c.email = v[9];
    return std::nullopt;
}

// A row read at debut: its mark must follow its quantity, its amount its
// price and its quantity.
std::optional<ErreurLecture> garderLigne(const Lecture &lecture, size_t debut, FactureLue *lue) {
    const std::vector<std::string_view> &v = lecture.valeurs;
    Article article = {};
    article.quantite = entier(v[2]);
    const bool reduite = v[3][0] == texte::MARQUE_REDUITE;
    if (reduite != ligneReduite(&article)) {
        return erreur(lecture.octets, debut + 1,
                      "la marque de réduction ne suit pas la quantité (« x » dès 20 unités)");
    }
    if (!montantDecoule(v[1], article.quantite, v[4])) {
        return erreur(lecture.octets, debut + 1,
                      "le montant " + std::string(v[4]) + " ne découle pas du prix " +
                          std::string(v[1]) + " et de la quantité " + std::string(v[2]));
    }
    LigneLue &l = lue->lignes.emplace_back();
    l.designation = v[0];
    l.prixHTVA = v[1];
    l.quantite = v[2];
    l.reduite = reduite;
    l.montant = v[4];
    return std::nullopt;
}

constexpr size_t LIGNES_MAX = 3;

// The end of the table and the total, which must follow the rows' amounts,
// then nothing.
std::optional<ErreurLecture> finir(const Lecture &lecture, size_t position, size_t apres,
                                   FactureLue *lue) {
    if (lue->lignes.empty()) {
        return erreur(lecture.octets, position + 1, "le tableau n'a aucune ligne d'article");
    }
    const std::string_view total = lecture.valeurs[0];
    if (!totalDecoule(lue->lignes, total)) {
        return erreurDuChamp(lecture, total,
                             "le total " + std::string(total) +
                                 " ne découle pas des montants des lignes");
    }
    if (apres != lecture.octets.size()) {
        return erreur(lecture.octets, apres, "des octets suivent le total");
    }
    lue->total = std::string(total);
    return std::nullopt;
}

// The rows, then the end. Where neither a row nor the end can be read,
// the farther failure tells why.
std::optional<ErreurLecture> lireCorps(Lecture *lecture, const Modele &modele, size_t position,
                                       FactureLue *lue) {
    while (true) {
        size_t apres = position;
        if (lireSequence(lecture, modele.fin, &apres)) {
            return finir(*lecture, position, apres, lue);
        }
        const Echec finManquee = lecture->echec;
        const bool ligneLue = lireSequence(lecture, modele.ligne, &apres);
        if (!ligneLue) {
            if (finManquee.position > lecture->echec.position) {
                lecture->echec = finManquee;
            }
            return erreurLue(*lecture);
        }
        if (lue->lignes.size() == LIGNES_MAX) {
            return erreur(lecture->octets, position + 1,
                          "une quatrième ligne d'article : une facture en compte trois au plus");
        }
        if (std::optional<ErreurLecture> e = garderLigne(*lecture, position, lue)) {
            return e;
        }
        position = apres;
    }
}

} // namespace

std::optional<ErreurLecture> lireFacture(std::string_view octets, FactureLue *facture) {
    if (octets.empty()) {
        return ErreurLecture{1, "le fichier est vide"};
    }
    const Modele modele;
    Lecture lecture = {octets, {}, {}};
    FactureLue lue = {};
    size_t position = 0;
    if (std::optional<ErreurLecture> e = lireTete(&lecture, modele, &position, &lue)) {
        return e;
    }
    if (std::optional<ErreurLecture> e = lireCorps(&lecture, modele, position, &lue)) {
        return e;
    }
    *facture = std::move(lue);
    return std::nullopt;
}

std::string ecrireFactureLue(const FactureLue *facture) {
    const Modele modele;
    std::string octets;
    const ClientLu &c = facture->client;
    const std::string jour = std::to_string(facture->jour);
    const std::string mois = std::to_string(facture->mois);
    const std::string annee = std::to_string(facture->annee);
    composer(&octets, modele.tete,
             {jour, mois, annee, c.nom, c.rue, c.numero, c.localite, c.codePostal, c.telephone,
              c.email});
    for (const LigneLue &l : facture->lignes) {
        const char marque = l.reduite ? texte::MARQUE_REDUITE : texte::MARQUE_PLEINE;
        composer(&octets, modele.ligne,
                 {l.designation, l.prixHTVA, l.quantite, std::string_view(&marque, 1), l.montant});
    }
    composer(&octets, modele.fin, {facture->total});
    return octets;
}
