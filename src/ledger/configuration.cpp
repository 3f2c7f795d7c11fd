// What the firm tells the tools once (ledger.hpp): its particulars in
// FACTURIER/entreprise and its business clients in FACTURIER/clients,
// each line judged as a whole, so that a wrong VAT number or IBAN is
// refused at its line before anything is entered or made.
//
// The files are the firm's own, written by hand: a line may end with the
// CR of a file saved on Windows, which is dropped (a client's name would
// otherwise never match the name typed in facture); a file without a
// final newline is read to its end.
#include "companion/companion.hpp"
#include "ledger/ledger.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The firm's files are a few lines; the cap keeps a file given by mistake
// from being read into memory.
constexpr size_t TAILLE_MAXIMALE = size_t{1} << 20;

constexpr int DELAI_PAR_DEFAUT = 30;
constexpr unsigned long DELAI_MAXIMAL = 365;

bool estChiffre(char c) {
    return c >= '0' && c <= '9';
}

bool estMajuscule(char c) {
    return c >= 'A' && c <= 'Z';
}

bool estBlanc(char c) {
    return c == ' ' || c == '\t';
}

bool tousChiffres(std::string_view texte) {
    for (const char c : texte) {
        if (!estChiffre(c)) {
            return false;
        }
    }
    return true;
}

bool tousMajusculesOuChiffres(std::string_view texte) {
    for (const char c : texte) {
        if (!estMajuscule(c) && !estChiffre(c)) {
            return false;
        }
    }
    return true;
}

std::string_view sansBlancs(std::string_view texte) {
    while (!texte.empty() && estBlanc(texte.front())) {
        texte.remove_prefix(1);
    }
    while (!texte.empty() && estBlanc(texte.back())) {
        texte.remove_suffix(1);
    }
    return texte;
}

std::string cite(std::string_view texte) {
    return "« " + surUneLigne(std::string(texte)) + " »";
}

// The number the digits write; they are few enough for its type.
unsigned long nombre(std::string_view chiffres) {
    unsigned long valeur = 0;
    for (const char c : chiffres) {
        valeur = valeur * 10 + static_cast<unsigned long>(c - '0');
    }
    return valeur;
}

// Why tva is no Belgian VAT number, or empty when it is one: BE, then ten
// digits whose last two are 97 minus the first eight modulo 97. Another
// country's number is named as such: the firm and its clients are
// Belgian, and no other country's check is known here.
std::string defautTva(std::string_view tva) {
    if (!tva.starts_with("BE")) {
        const bool pays = tva.size() >= 2 && estMajuscule(tva[0]) && estMajuscule(tva[1]);
        return "numéro de TVA " + cite(tva) +
               (pays ? " non belge : seuls les numéros belges sont vérifiés"
                     : " mal formé : BE et dix chiffres attendus");
    }
    const std::string_view chiffres = tva.substr(2);
    if (chiffres.size() != 10 || !tousChiffres(chiffres)) {
        return "numéro de TVA " + cite(tva) + " mal formé : BE et dix chiffres attendus";
    }
    if (97 - nombre(chiffres.substr(0, 8)) % 97 != nombre(chiffres.substr(8))) {
        return "numéro de TVA " + cite(tva) +
               " invalide : ses deux derniers chiffres ne vérifient pas les huit premiers";
    }
    return {};
}

// The IBAN's remainder modulo 97, its first four characters moved to its
// end and each letter counted as its two digits (A = 10 … Z = 35).
unsigned resteIban(std::string_view iban) {
    const std::string tourne = std::string(iban.substr(4)) + std::string(iban.substr(0, 4));
    unsigned reste = 0;
    for (const char c : tourne) {
        const unsigned valeur = estChiffre(c) ? unsigned(c - '0') : unsigned(c - 'A') + 10;
        reste = (reste * (valeur >= 10 ? 100 : 10) + valeur) % 97;
    }
    return reste;
}

// Why iban (without blanks) is no IBAN, or empty when it is one: a
// country's two letters, two check digits and up to thirty letters or
// digits, the whole checked modulo 97 (ISO 13616).
std::string defautIban(std::string_view iban) {
    const bool forme = iban.size() >= 15 && iban.size() <= 34 && estMajuscule(iban[0]) &&
                       estMajuscule(iban[1]) && estChiffre(iban[2]) && estChiffre(iban[3]) &&
                       tousMajusculesOuChiffres(iban);
    if (!forme) {
        return "IBAN " + cite(iban) +
               " mal formé : pays, deux chiffres de contrôle et le compte attendus";
    }
    if (resteIban(iban) != 1) {
        return "IBAN " + cite(iban) +
               " invalide : ses chiffres de contrôle ne vérifient pas le compte";
    }
    return {};
}

// Why bic is no BIC, or empty when it is one: four letters of the bank,
// two of its country, two letters or digits of its place, and perhaps
// three of its branch.
std::string defautBic(std::string_view bic) {
    bool forme = (bic.size() == 8 || bic.size() == 11) && tousMajusculesOuChiffres(bic);
    for (size_t i = 0; forme && i < 6; ++i) {
        forme = estMajuscule(bic[i]);
    }
    if (!forme) {
        return "BIC " + cite(bic) + " mal formé : huit ou onze lettres et chiffres attendus";
    }
    return {};
}

// The delay's days from its digits, or a message.
std::string lireDelai(std::string_view texte, int *delai) {
    if (texte.empty() || texte.size() > 3 || !tousChiffres(texte) ||
        nombre(texte) > DELAI_MAXIMAL) {
        return "délai " + cite(texte) + " invalide : un nombre de jours de 0 à 365 attendu";
    }
    *delai = static_cast<int>(nombre(texte));
    return {};
}

// The lines of a file, one at a time, each without its newline and its CR.
class Lignes {
  public:
    explicit Lignes(std::string_view octets) : reste_(octets) {}

    bool suivante(std::string_view *ligne) {
        if (reste_.empty()) {
            return false;
        }
        const size_t fin = reste_.find('\n');
        *ligne = reste_.substr(0, fin);
        reste_.remove_prefix(fin == std::string_view::npos ? reste_.size() : fin + 1);
        if (!ligne->empty() && ligne->back() == '\r') {
            ligne->remove_suffix(1);
        }
        ++numero_;
        return true;
    }

    int numero() const {
        return numero_;
    }

  private:
    std::string_view reste_;
    int numero_ = 0;
};

// A line that says nothing: blanks only, or a comment.
bool sansContenu(std::string_view ligne) {
    const std::string_view texte = sansBlancs(ligne);
    return texte.empty() || texte.front() == '#';
}

// The keys of FACTURIER/entreprise, and the line each was given at.
struct Cles {
    int tva = 0;
    int iban = 0;
    int bic = 0;
    int delai = 0;
};

int *ligneDeCle(Cles *cles, std::string_view cle) {
    if (cle == "tva") {
        return &cles->tva;
    }
    if (cle == "iban") {
        return &cles->iban;
    }
    if (cle == "bic") {
        return &cles->bic;
    }
    return cle == "delai" ? &cles->delai : nullptr;
}

// The value of a known key taken into entreprise, or a message.
std::string prendreValeur(std::string_view cle, std::string_view valeur, Entreprise *entreprise) {
    if (cle == "tva") {
        entreprise->tva = valeur;
        return defautTva(valeur);
    }
    if (cle == "iban") {
        entreprise->iban.clear();
        for (const char c : valeur) {
            if (!estBlanc(c)) {
                entreprise->iban += c;
            }
        }
        return defautIban(entreprise->iban);
    }
    if (cle == "bic") {
        entreprise->bic = valeur;
        return defautBic(valeur);
    }
    return lireDelai(valeur, &entreprise->delai);
}

// One "clé = valeur" line taken into entreprise, or a message.
std::string lireCle(std::string_view ligne, int numero, Cles *cles, Entreprise *entreprise) {
    const size_t egal = ligne.find('=');
    if (egal == std::string_view::npos) {
        return "ligne sans « = » : « clé = valeur » attendu";
    }
    const std::string_view cle = sansBlancs(ligne.substr(0, egal));
    int *vue = ligneDeCle(cles, cle);
    if (vue == nullptr) {
        return "clé inconnue " + cite(cle);
    }
    if (*vue != 0) {
        return "clé " + cite(cle) + " déjà donnée ligne " + std::to_string(*vue);
    }
    *vue = numero;
    return prendreValeur(cle, sansBlancs(ligne.substr(egal + 1)), entreprise);
}

std::optional<ErreurConfiguration> erreur(const std::string &fichier, int ligne,
                                          std::string message) {
    return ErreurConfiguration{fichier, ligne, std::move(message)};
}

// The line each client's name was given at, the names seen in the file's
// bytes.
using LignesDesNoms = std::unordered_map<std::string_view, int>;

// One "TVA NOM" line taken into clients, or a message.
std::string lireClient(std::string_view ligne, int numero, std::vector<ClientEntreprise> *clients,
                       LignesDesNoms *noms) {
    const size_t blanc = ligne.find(' ');
    if (blanc == std::string_view::npos || blanc + 1 == ligne.size()) {
        return "nom du client absent : « TVA NOM » attendu";
    }
    const std::string_view tva = ligne.substr(0, blanc);
    const std::string_view nom = ligne.substr(blanc + 1);
    if (std::string texte = defautTva(tva); !texte.empty()) {
        return texte;
    }
    if (const auto [vu, nouveau] = noms->try_emplace(nom, numero); !nouveau) {
        return "client " + cite(nom) + " déjà donné ligne " + std::to_string(vu->second);
    }
    clients->push_back({std::string(tva), std::string(nom)});
    return {};
}

// The message of a refused line: "FICHIER:LIGNE: TEXTE", or "FICHIER:
// TEXTE" for a fault of the whole file.
void signalerErreur(const ErreurConfiguration &erreur) {
    if (erreur.ligne == 0) {
        signalerFichier(erreur.fichier, erreur.message);
        return;
    }
    signaler(surUneLigne(erreur.fichier) + ":" + std::to_string(erreur.ligne) + ": " +
             erreur.message);
}

} // namespace

bool numeroTvaValide(std::string_view tva) {
    return defautTva(tva).empty();
}

bool ibanValide(std::string_view iban) {
    return defautIban(iban).empty();
}

std::optional<ErreurConfiguration>
lireEntreprise(std::string_view octets, const std::string &fichier, Entreprise *entreprise) {
    *entreprise = {"", "", "", DELAI_PAR_DEFAUT};
    Cles cles;
    Lignes lignes(octets);
    for (std::string_view ligne; lignes.suivante(&ligne);) {
        if (sansContenu(ligne)) {
            continue;
        }
        if (std::string texte = lireCle(ligne, lignes.numero(), &cles, entreprise);
            !texte.empty()) {
            return erreur(fichier, lignes.numero(), std::move(texte));
        }
    }
    if (cles.tva == 0) {
        return erreur(fichier, 0, "clé « tva » absente : le numéro de TVA de l'entreprise");
    }
    if (cles.iban == 0) {
        return erreur(fichier, 0, "clé « iban » absente : le compte de l'entreprise");
    }
    return std::nullopt;
}

std::optional<ErreurConfiguration> lireClients(std::string_view octets, const std::string &fichier,
                                               std::vector<ClientEntreprise> *clients) {
    clients->clear();
    LignesDesNoms noms;
    Lignes lignes(octets);
    for (std::string_view ligne; lignes.suivante(&ligne);) {
        if (sansContenu(ligne)) {
            continue;
        }
        if (std::string texte = lireClient(ligne, lignes.numero(), clients, &noms);
            !texte.empty()) {
            return erreur(fichier, lignes.numero(), std::move(texte));
        }
    }
    return std::nullopt;
}

const ClientEntreprise *clientEntreprise(const std::vector<ClientEntreprise> *clients,
                                         std::string_view nom) {
    for (const ClientEntreprise &client : *clients) {
        if (client.nom == nom) {
            return &client;
        }
    }
    return nullptr;
}

std::string facturierDe(const std::string &chemin) {
    const size_t barre = chemin.rfind('/');
    return (barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1)) + "facturier";
}

bool chargerEntreprise(const std::string &facturier, Entreprise *entreprise) {
    const std::string chemin = facturier + "/entreprise";
    std::string octets;
    bool absent = false;
    if (!lireFichierOrdinaire(chemin, TAILLE_MAXIMALE, &octets, &absent)) {
        if (absent) {
            signalerFichier(chemin, "fichier introuvable : le numéro de TVA et l'IBAN de "
                                    "l'entreprise y sont attendus");
        }
        return false;
    }
    if (const std::optional<ErreurConfiguration> refus =
            lireEntreprise(octets, chemin, entreprise)) {
        signalerErreur(*refus);
        return false;
    }
    return true;
}

bool chargerClients(const std::string &facturier, std::vector<ClientEntreprise> *clients) {
    const std::string chemin = facturier + "/clients";
    std::string octets;
    bool absent = false;
    if (!lireFichierOrdinaire(chemin, TAILLE_MAXIMALE, &octets, &absent)) {
        clients->clear();
        return absent;
    }
    if (const std::optional<ErreurConfiguration> refus = lireClients(octets, chemin, clients)) {
        signalerErreur(*refus);
        return false;
    }
    return true;
}
