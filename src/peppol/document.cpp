// The e-invoice of an entered invoice, element by element in the order
// the UBL 2.1 schemas fix. What each value is:
//   - its number, the ledger's; its dates, the invoice's and the entry's
//     due date; the buyer's reference, the client's or the number;
//   - the seller, the firm as the invoice's header shows it, with its VAT
//     number and its enterprise number (the VAT number's ten digits) as
//     its legal registration and its Peppol address (scheme 0208);
//   - the buyer, the invoice's client block with the VAT number the entry
//     kept, its enterprise number likewise;
//   - payment by credit transfer to the firm's IBAN;
//   - one line per row: its quantity, its unit price, the reduction as a
//     discount on the price, its net amount; the VAT at 21 %; the totals.
// A credit note shows every amount and quantity with the opposite sign,
// so that its totals are positive. A line's price is never negative: a
// negative unit price is shown as its opposite with the opposite
// quantity, which leaves the line's amount as it is.
#include "peppol/peppol.hpp"

#include "render/invoice_texts.hpp"
#include "savedinvoice/gmp_values.hpp"
#include "savedinvoice/visible_text.hpp"

#include <cstdio>
#include <string_view>

namespace {

constexpr char CUSTOMIZATION[] =
    "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0";
constexpr char PROFIL[] = "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0";
// The XML namespaces of UBL 2.1 (FACTURE_ESPACE_*) come from the build,
// which reads them from the schemas the rules judge by.
constexpr char SCHEMA_ENTREPRISE[] = " schemeID=\"0208\""; // the Belgian enterprise number
constexpr char PAYS_BELGIQUE[] = "BE";
constexpr char VIREMENT[] = "30";
constexpr char PIECE[] = " unitCode=\"C62\""; // one unit
constexpr char TAUX_TVA[] = "21";

// The XML text of a text that texteVisible has made: no control byte is
// left, so only the three markup characters need their entities.
std::string echapper(std::string_view texte) {
    std::string xml;
    xml.reserve(texte.size());
    for (const char c : texte) {
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        default:
            xml += c;
        }
    }
    return xml;
}

// The document written as it is made, one element a line, indented by
// its depth.
class Ecrit {
  public:
    explicit Ecrit(std::string *xml) : xml_(xml) {}

    void ouvrir(const std::string &nom, const std::string &attributs = "") {
        marge();
        *xml_ += "<" + nom + attributs + ">\n";
        ++profondeur_;
    }

    void fermer(const std::string &nom) {
        --profondeur_;
        marge();
        *xml_ += "</" + nom + ">\n";
    }

    // An element of text, which is already XML.
    void element(const std::string &nom, const std::string &xml,
                 const std::string &attributs = "") {
        marge();
        *xml_ += "<" + nom + attributs + ">" + xml + "</" + nom + ">\n";
    }

    // An element of the text the operator typed, left out when it is
    // empty, since the rules refuse an empty element.
    void saisi(const std::string &nom, std::string_view octets) {
        if (!octets.empty()) {
            element(nom, echapper(texteVisible(octets)));
        }
    }

    void montant(const std::string &nom, const std::string &chiffres) {
        element(nom, chiffres, " currencyID=\"EUR\"");
    }

  private:
    void marge() {
        xml_->append(2 * static_cast<size_t>(profondeur_), ' ');
    }

    std::string *xml_;
    int profondeur_ = 0;
};

// The opposite of an amount or a quantity written in decimal; zero stays
// without a sign.
std::string oppose(const std::string &chiffres) {
    if (chiffres.starts_with('-')) {
        return chiffres.substr(1);
    }
    if (chiffres.find_first_not_of("0.") == std::string::npos) {
        return chiffres;
    }
    return "-" + chiffres;
}

// The magnitude of a count of thousandths of a euro, with three decimals.
std::string milliemes(const mpz_t nombre) {
    std::string chiffres(mpz_sizeinbase(nombre, 10) + 1, '\0');
    mpz_get_str(chiffres.data(), 10, nombre);
    chiffres.resize(chiffres.find('\0'));
    if (chiffres.size() < 4) {
        chiffres.insert(0, 4 - chiffres.size(), '0');
    }
    chiffres.insert(chiffres.size() - 3, 1, '.');
    return chiffres;
}

// The prices of a row with the reduction: the unit price, the tenth it
// takes off and the nine tenths left, each exact in thousandths.
struct PrixReduit {
    std::string brut;
    std::string remise;
    std::string net;
};

PrixReduit prixReduit(const std::string &prix) {
    std::string centimes = prix;
    centimes.erase(centimes.find('.'), 1);
    Entier cents;
    mpz_set_str(cents.v, centimes.c_str(), 10);
    Entier reste;
    mpz_mul_ui(reste.v, cents.v, 9);
    return {prix, milliemes(cents.v), milliemes(reste.v)};
}

// "JJ/MM/AAAA" as an ISO date, the year in four digits at least.
std::string dateIso(const std::string &date) {
    std::string annee = date.substr(6);
    if (annee.size() < 4) {
        annee.insert(0, 4 - annee.size(), '0');
    }
    return annee + "-" + date.substr(3, 2) + "-" + date.substr(0, 2);
}

void taxe(Ecrit *e, const std::string &element) {
    e->ouvrir(element);
    e->element("cbc:ID", "S");
    e->element("cbc:Percent", TAUX_TVA);
    e->ouvrir("cac:TaxScheme");
    e->element("cbc:ID", "VAT");
    e->fermer("cac:TaxScheme");
    e->fermer(element);
}

// A party's VAT number, its legal name and its enterprise number, the
// ten digits of its Belgian VAT number.
void identite(Ecrit *e, const std::string &nom, const std::string &tva) {
    e->ouvrir("cac:PartyTaxScheme");
    e->element("cbc:CompanyID", echapper(tva));
    e->ouvrir("cac:TaxScheme");
    e->element("cbc:ID", "VAT");
    e->fermer("cac:TaxScheme");
    e->fermer("cac:PartyTaxScheme");
    e->ouvrir("cac:PartyLegalEntity");
    e->element("cbc:RegistrationName", nom);
    e->element("cbc:CompanyID", tva.substr(2), SCHEMA_ENTREPRISE);
    e->fermer("cac:PartyLegalEntity");
}

struct Adresse {
    std::string rue;
    std::string localite;
    std::string codePostal;
};

void adresse(Ecrit *e, const Adresse &a) {
    e->ouvrir("cac:PostalAddress");
    e->saisi("cbc:StreetName", a.rue);
    e->saisi("cbc:CityName", a.localite);
    e->saisi("cbc:PostalZone", a.codePostal);
    e->ouvrir("cac:Country");
    e->element("cbc:IdentificationCode", PAYS_BELGIQUE);
    e->fermer("cac:Country");
    e->fermer("cac:PostalAddress");
}

// The firm as the invoice's header shows it: its name on the first line,
// then "RUE, CODE LOCALITE".
void vendeur(Ecrit *e, const Entreprise &entreprise) {
    const std::string_view entete = texte::ENTETE_FIRME;
    const size_t finNom = entete.find('\n');
    const std::string_view ligne = entete.substr(finNom + 1, entete.size() - finNom - 2);
    const size_t virgule = ligne.find(", ");
    const std::string_view lieu = ligne.substr(virgule + 2);
    const size_t blanc = lieu.find(' ');
    const std::string nom = echapper(entete.substr(0, finNom));
    e->ouvrir("cac:AccountingSupplierParty");
    e->ouvrir("cac:Party");
    e->element("cbc:EndpointID", entreprise.tva.substr(2), SCHEMA_ENTREPRISE);
    adresse(e, {std::string(ligne.substr(0, virgule)), std::string(lieu.substr(blanc + 1)),
                std::string(lieu.substr(0, blanc))});
    identite(e, nom, entreprise.tva);
    e->fermer("cac:Party");
    e->fermer("cac:AccountingSupplierParty");
}

std::string rueEtNumero(const ClientLu &client) {
    if (client.rue.empty() || client.numero.empty()) {
        return client.rue + client.numero;
    }
    return client.rue + " " + client.numero;
}

void acheteur(Ecrit *e, const ClientLu &client, const std::string &tva) {
    e->ouvrir("cac:AccountingCustomerParty");
    e->ouvrir("cac:Party");
    e->element("cbc:EndpointID", tva.substr(2), SCHEMA_ENTREPRISE);
    adresse(e, {rueEtNumero(client), client.localite, client.codePostal});
    identite(e, echapper(texteVisible(client.nom)), tva);
    if (!client.telephone.empty() || !client.email.empty()) {
        e->ouvrir("cac:Contact");
        e->saisi("cbc:Telephone", client.telephone);
        e->saisi("cbc:ElectronicMail", client.email);
        e->fermer("cac:Contact");
    }
    e->fermer("cac:Party");
    e->fermer("cac:AccountingCustomerParty");
}

// What differs between an invoice and a credit note.
struct Genre {
    std::string racine;
    std::string espace;
    std::string codeType;
    std::string ligne;
    std::string quantite;
    bool avoir;
};

const Genre FACTURE{"Invoice",         FACTURE_ESPACE_FACTURE, "cbc:InvoiceTypeCode",
                    "cac:InvoiceLine", "cbc:InvoicedQuantity", false};
const Genre AVOIR{"CreditNote",         FACTURE_ESPACE_AVOIR,   "cbc:CreditNoteTypeCode",
                  "cac:CreditNoteLine", "cbc:CreditedQuantity", true};

std::string signe(const Genre &genre, const std::string &chiffres) {
    return genre.avoir ? oppose(chiffres) : chiffres;
}

void paiement(Ecrit *e, const Genre &genre, const PiecesEfacture &p) {
    e->ouvrir("cac:PaymentMeans");
    e->element("cbc:PaymentMeansCode", VIREMENT);
    // A credit note has no due date of its own: it goes with the payment.
    if (genre.avoir) {
        e->element("cbc:PaymentDueDate", dateIso(p.inscription->echeance));
    }
    e->element("cbc:PaymentID", echapper(p.inscription->numero));
    e->ouvrir("cac:PayeeFinancialAccount");
    e->element("cbc:ID", echapper(p.entreprise->iban));
    if (!p.entreprise->bic.empty()) {
        e->ouvrir("cac:FinancialInstitutionBranch");
        e->element("cbc:ID", echapper(p.entreprise->bic));
        e->fermer("cac:FinancialInstitutionBranch");
    }
    e->fermer("cac:PayeeFinancialAccount");
    e->fermer("cac:PaymentMeans");
}

void totaux(Ecrit *e, const Genre &genre, const MontantsFacture &m) {
    const std::string htva = signe(genre, m.totalHTVA);
    const std::string tva = signe(genre, m.tva);
    const std::string tvac = signe(genre, m.totalTVAC);
    e->ouvrir("cac:TaxTotal");
    e->montant("cbc:TaxAmount", tva);
    e->ouvrir("cac:TaxSubtotal");
    e->montant("cbc:TaxableAmount", htva);
    e->montant("cbc:TaxAmount", tva);
    taxe(e, "cac:TaxCategory");
    e->fermer("cac:TaxSubtotal");
    e->fermer("cac:TaxTotal");
    e->ouvrir("cac:LegalMonetaryTotal");
    e->montant("cbc:LineExtensionAmount", htva);
    e->montant("cbc:TaxExclusiveAmount", htva);
    e->montant("cbc:TaxInclusiveAmount", tvac);
    e->montant("cbc:PayableAmount", tvac);
    e->fermer("cac:LegalMonetaryTotal");
}

void prix(Ecrit *e, const LigneLue &ligne, const std::string &grandeur) {
    e->ouvrir("cac:Price");
    if (!ligne.reduite) {
        e->montant("cbc:PriceAmount", grandeur);
    } else {
        const PrixReduit reduit = prixReduit(grandeur);
        e->montant("cbc:PriceAmount", reduit.net);
        e->ouvrir("cac:AllowanceCharge");
        e->element("cbc:ChargeIndicator", "false");
        e->montant("cbc:Amount", reduit.remise);
        e->montant("cbc:BaseAmount", reduit.brut);
        e->fermer("cac:AllowanceCharge");
    }
    e->fermer("cac:Price");
}

void ligne(Ecrit *e, const Genre &genre, size_t rang, const LigneLue &l, const std::string &net) {
    const bool prixNegatif = l.prixHTVA.starts_with('-');
    const std::string grandeur = prixNegatif ? l.prixHTVA.substr(1) : l.prixHTVA;
    const std::string quantite = prixNegatif ? oppose(l.quantite) : l.quantite;
    e->ouvrir(genre.ligne);
    e->element("cbc:ID", std::to_string(rang + 1));
    e->element(genre.quantite, signe(genre, quantite), PIECE);
    e->montant("cbc:LineExtensionAmount", signe(genre, net));
    e->ouvrir("cac:Item");
    e->saisi("cbc:Name", l.designation);
    taxe(e, "cac:ClassifiedTaxCategory");
    e->fermer("cac:Item");
    prix(e, l, grandeur);
    e->fermer(genre.ligne);
}

void entete(Ecrit *e, const Genre &genre, const PiecesEfacture &p) {
    const FactureLue &f = *p.facture;
    char date[32];
    snprintf(date, sizeof date, "%04d-%02d-%02d", f.annee, f.mois, f.jour);
    e->element("cbc:CustomizationID", CUSTOMIZATION);
    e->element("cbc:ProfileID", PROFIL);
    e->element("cbc:ID", echapper(p.inscription->numero));
    e->element("cbc:IssueDate", date);
    if (!genre.avoir) {
        e->element("cbc:DueDate", dateIso(p.inscription->echeance));
    }
    e->element(genre.codeType, genre.avoir ? "381" : "380");
    e->element("cbc:DocumentCurrencyCode", "EUR");
    e->element("cbc:BuyerReference", echapper(texteVisible(p.referenceAcheteur)));
}

// The rules judge an amount's arithmetic in binary floating point, whose
// error passes their allowance of a euro beyond fifteen digits before
// the point; libxml2's schema check reads no decimal of more than
// twenty-four digits.
constexpr size_t CHIFFRES_ENTIERS_MAX = 15;

bool tropGrand(const std::string &montant) {
    const size_t debut = montant.starts_with('-') ? 1 : 0;
    return montant.find('.') - debut > CHIFFRES_ENTIERS_MAX;
}

// The first amount the document would show that is too large, if any.
const std::string *montantTropGrand(const PiecesEfacture &p) {
    const MontantsFacture &m = *p.montants;
    for (size_t i = 0; i < m.lignes.size(); ++i) {
        for (const std::string *montant : {&p.facture->lignes[i].prixHTVA, &m.lignes[i]}) {
            if (tropGrand(*montant)) {
                return montant;
            }
        }
    }
    for (const std::string *montant : {&m.totalHTVA, &m.totalTVAC}) {
        if (tropGrand(*montant)) {
            return montant;
        }
    }
    return nullptr;
}

// Dates are written YYYY-MM-DD: years 1 to 9999. The due date's year is
// the last of its "JJ/MM/AAAA".
bool dateHorsLimites(const PiecesEfacture &p) {
    return p.facture->annee < 1 || p.inscription->echeance.size() > 10;
}

std::optional<RefusEfacture> refus(const PiecesEfacture &p) {
    const std::string &tva = p.inscription->tvaClient;
    if (tva.empty()) {
        return RefusEfacture{"client privé (absent de facturier/clients) : envoyez-lui le PDF"};
    }
    if (!tva.starts_with(PAYS_BELGIQUE)) {
        return RefusEfacture{"client hors de Belgique (" + tva +
                             ") : son adresse Peppol n'est pas connue, envoyez-lui le PDF"};
    }
    if (p.facture->client.nom.empty()) {
        return RefusEfacture{"le nom du client est vide, la facture électronique l'exige"};
    }
    if (dateHorsLimites(p)) {
        return RefusEfacture{"la date " + p.inscription->date + " ou l'échéance " +
                             p.inscription->echeance +
                             " sort des années 1 à 9999, les seules que la facture "
                             "électronique porte"};
    }
    for (size_t i = 0; i < p.facture->lignes.size(); ++i) {
        if (p.facture->lignes[i].designation.empty()) {
            return RefusEfacture{"la désignation de la ligne " + std::to_string(i + 1) +
                                 " est vide, la facture électronique l'exige"};
        }
    }
    if (const std::string *montant = montantTropGrand(p)) {
        return RefusEfacture{"le montant " + *montant +
                             " a plus de 15 chiffres avant la virgule, plus que les règles "
                             "de la facture électronique ne savent vérifier"};
    }
    return std::nullopt;
}

} // namespace

std::variant<std::string, RefusEfacture> ecrireEfacture(const PiecesEfacture &pieces) {
    if (const std::optional<RefusEfacture> r = refus(pieces)) {
        return *r;
    }
    const Genre &genre = pieces.montants->totalHTVA.starts_with('-') ? AVOIR : FACTURE;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Ecrit e(&xml);
    e.ouvrir(genre.racine, " xmlns=\"" + genre.espace +
                               "\" xmlns:cac=\"" FACTURE_ESPACE_AGREGATS
                               "\" xmlns:cbc=\"" FACTURE_ESPACE_BASIQUES "\"");
    entete(&e, genre, pieces);
    vendeur(&e, *pieces.entreprise);
    acheteur(&e, pieces.facture->client, pieces.inscription->tvaClient);
    paiement(&e, genre, pieces);
    totaux(&e, genre, *pieces.montants);
    for (size_t i = 0; i < pieces.facture->lignes.size(); ++i) {
        ligne(&e, genre, i, pieces.facture->lignes[i], pieces.montants->lignes[i]);
    }
    e.fermer(genre.racine);
    return xml;
}
