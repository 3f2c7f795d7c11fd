// facture-peppol FICHIER...: the e-invoice of each entered invoice beside
// it (FICHIER.xml), or under the name -o gives (standard output for -).
// Each file is judged on its own: a bad one is reported and the others
// are still made. The ledger is only read, never written, so that the
// clerks entering invoices at the same time are never hindered. A batch
// is shared among worker processes (workers.hpp). A file size limit, or a
// reader of standard output who goes away, gives a write error
// (commencerAppel).
#include "companion/signals.hpp"
#include "companion/workers.hpp"
#include "peppol/peppol.hpp"

namespace {

// The invoice's file name without its folder, as the ledger knows it.
std::string nomDansLeFacturier(const std::string &chemin) {
    const size_t barre = chemin.rfind('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// The entry of the invoice read from fichier, which must be the very
// invoice entered.
bool lireInscription(const std::string &fichier, const FactureLue &facture,
                     const std::string &facturier, Inscription *inscription) {
    std::optional<Inscription> trouvee;
    if (!trouverInscription(facturier, nomDansLeFacturier(fichier), &trouvee)) {
        return false;
    }
    if (!trouvee) {
        signalerFichier(fichier, "facture absente du facturier : inscrivez-la d'abord : "
                                 "facture-journal inscrire " +
                                     surUneLigne(fichier));
        return false;
    }
    if (empreinte(ecrireFactureLue(&facture)) != trouvee->empreinte) {
        signalerFichier(fichier, "facture changée depuis son inscription sous le numéro " +
                                     trouvee->numero +
                                     " : une facture inscrite ne change plus, une correction "
                                     "est une nouvelle facture");
        return false;
    }
    *inscription = std::move(*trouvee);
    return true;
}

std::optional<std::string> document(const Commande &commande, const std::string &fichier) {
    FactureLue facture{};
    if (!lireFichierFacture(fichier, &facture)) {
        return std::nullopt;
    }
    const std::string facturier = facturierDe(fichier);
    Inscription inscription;
    Entreprise entreprise;
    if (!lireInscription(fichier, facture, facturier, &inscription) ||
        !chargerEntreprise(facturier, &entreprise)) {
        return std::nullopt;
    }
    const MontantsFacture montants = montantsFacture(&facture);
    const std::variant<std::string, RefusEfacture> fait =
        ecrireEfacture({&facture, &montants, &inscription, &entreprise,
                        commande.reference.value_or(inscription.numero)});
    if (const RefusEfacture *refus = std::get_if<RefusEfacture>(&fait)) {
        signalerFichier(fichier, refus->message);
        return std::nullopt;
    }
    return std::get<std::string>(fait);
}

bool faire(const Commande &commande, const std::string &fichier) {
    const std::optional<std::string> xml = document(commande, fichier);
    if (!xml) {
        return false;
    }
    const std::string sortie = commande.sortie.value_or(fichier + ".xml");
    return sortie == "-" ? envoyerSortie(*xml) : enregistrerSortie(sortie, *xml);
}

int faireEnSerie(const Commande &commande, size_t debut, size_t fin, bool marquer) {
    commencerFichier(debut);
    marquerPret();
    return faireChacun(commande.fichiers, debut, fin, marquer,
                       [&](const std::string &fichier) { return faire(commande, fichier); });
}

} // namespace

int main(int argc, char **argv) {
    Commande commande;
    if (const std::optional<int> fin = commencerAppel(argc, argv, USAGE, &commande)) {
        return *fin;
    }
    installerNettoyage();
    return repartir(commande.fichiers, commande.travaux,
                    [&](size_t debut, size_t fin, bool marquer) {
                        return faireEnSerie(commande, debut, fin, marquer);
                    });
}
