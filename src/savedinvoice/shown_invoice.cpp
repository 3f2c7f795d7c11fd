/*
 * Turns an invoice read from its file into one record of texts ready to show. Typed texts pass
 * through texteVisible, or through texteIsole where two share a line, while the unit price is
 * copied as read and the amounts come from montantsFacture. The invoice must not be null, as it is
 * followed unchecked; null mentions give an empty optional.
 */
#include "savedinvoice/shown_invoice.hpp"

#include "render/invoice_texts.hpp"
#include "savedinvoice/visible_text.hpp"

#include <cstdio>

namespace {

std::string date(const FactureLue *facture) {
    char texte[40];
    // A date too long for the buffer is cut, not written past its end, and the text still ends
    // with a zero.
    snprintf(texte, sizeof texte, texte::MOTIF_DATE, static_cast<int>(facture->jour),
             static_cast<int>(facture->mois), static_cast<int>(facture->annee));
    return texte;
}

// Two texts typed apart, shown on one line, each isolated from the other.
std::string ensemble(const std::string &premier, const std::string &second) {
    return texteIsole(premier) + " " + texteIsole(second);
}

std::optional<MentionsLegales> visibles(const MentionsLegales *mentions) {
    if (mentions == nullptr) {
        return std::nullopt;
    }
    return MentionsLegales{texteVisible(mentions->numero),   texteVisible(mentions->tvaFirme),
                           texteVisible(mentions->iban),     texteVisible(mentions->bic),
                           texteVisible(mentions->echeance), texteVisible(mentions->tvaClient)};
}

} // namespace

FactureMontree montrerFacture(const FactureLue *facture, const std::string &reference,
                              const MentionsLegales *mentions) {
    const ClientLu &client = facture->client;
    const MontantsFacture montants = montantsFacture(facture);
    // Values go to FactureMontree's fields by position, and most are strings, so a swap would
    // still compile. The {} is the row list, filled below.
    FactureMontree montree{texteVisible(reference),
                           date(facture),
                           texteVisible(client.nom),
                           ensemble(client.rue, client.numero),
                           ensemble(client.codePostal, client.localite),
                           texteVisible(client.telephone),
                           texteVisible(client.email),
                           {},
                           montants.totalHTVA,
                           montants.tva,
                           montants.totalTVAC,
                           visibles(mentions)};
    // Row i takes amount i, so montantsFacture must give one net amount for each row, in the same
    // order.
    for (size_t i = 0; i < facture->lignes.size(); ++i) {
        const LigneLue &ligne = facture->lignes[i];
        montree.lignes.push_back({texteVisible(ligne.designation), ligne.prixHTVA,
                                  texteVisible(ligne.quantite), ligne.reduite, montants.lignes[i]});
    }
    return montree;
}
