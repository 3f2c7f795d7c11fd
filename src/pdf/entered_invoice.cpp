// An invoice entered in the firm's ledger carries its number and the legal
// mentions; one that is not is made as it always was. The ledger is looked
// for only where the folder "facturier" is beside the invoice, so that an
// office without a ledger reads nothing more than the invoice. An entered
// invoice is made only from the very bytes that were entered: a
// correction is a new invoice, with a number of its own.
#include "ledger/ledger.hpp"
#include "pdf/pdf.hpp"

#include "companion/system.hpp"

#include <cerrno>
#include <unistd.h>

namespace {

// Whether the ledger's folder is there; false, with nothing said, when it
// is not. A folder that cannot be looked at is said, and *erreur set.
bool facturierPresent(const std::string &chemin, const std::string &facturier, bool *erreur) {
    if (systeme::acceder(facturier.c_str(), F_OK) == 0) {
        return true;
    }
    *erreur = errno != ENOENT;
    if (*erreur) {
        signalerFichier(chemin, "facturier « " + facturier + " » impossible à examiner (" +
                                    texteErreur(errno) + ")");
    }
    return false;
}

} // namespace

bool mentionsDuFacturier(const std::string &chemin, const FactureLue *facture,
                         std::optional<MentionsLegales> *mentions) {
    const std::string facturier = facturierDe(chemin);
    bool erreur = false;
    if (!facturierPresent(chemin, facturier, &erreur)) {
        return !erreur;
    }
    std::optional<Inscription> inscription;
    if (!trouverInscription(facturier, nomDeFichier(chemin), &inscription)) {
        return false;
    }
    if (!inscription) {
        return true;
    }
    if (empreinte(ecrireFactureLue(facture)) != inscription->empreinte) {
        signalerFichier(chemin, "facture modifiée depuis son inscription au facturier sous le "
                                "numéro " +
                                    inscription->numero +
                                    " : pas de PDF (une correction est une nouvelle facture)");
        return false;
    }
    Entreprise entreprise{};
    if (!chargerEntreprise(facturier, &entreprise)) {
        return false;
    }
    *mentions = MentionsLegales{inscription->numero, entreprise.tva,        entreprise.iban,
                                entreprise.bic,      inscription->echeance, inscription->tvaClient};
    return true;
}
