// facture-pdf FICHIER...: a PDF beside each saved invoice, or under the
// name -o gives (standard output for -). Each file is judged on its own:
// a bad one is reported and the others are still made. The fonts are
// loaded once for the whole call, and a batch is shared among worker
// processes (workers.hpp). A file size limit, or a reader of standard
// output who goes away, gives a write error (commencerAppel).
#include "companion/signals.hpp"
#include "companion/workers.hpp"
#include "pdf/fonts.hpp"
#include "pdf/pdf.hpp"

namespace {

bool faire(Polices *polices, const std::string &fichier, const std::string &sortie) {
    FactureLue facture{};
    if (!lireFichierFacture(fichier, &facture)) {
        return false;
    }
    std::optional<MentionsLegales> mentions;
    if (!mentionsDuFacturier(fichier, &facture, &mentions)) {
        return false;
    }
    const std::optional<std::string> pdf =
        dessinerFacture(polices, &facture, fichier, mentions ? &*mentions : nullptr);
    if (!pdf) {
        return false;
    }
    return sortie == "-" ? envoyerSortie(*pdf) : enregistrerSortie(sortie, *pdf);
}

int faireEnSerie(FcConfig *configuration, const Commande &commande, size_t debut, size_t fin,
                 bool marquer) {
    commencerFichier(debut);
    // The process ends there, its configuration let go as at a call's end.
    if (!filsPossibles()) {
        libererConfiguration(configuration);
        abandonner();
    }
    marquerPret();
    Polices polices;
    ouvrirPolices(&polices, configuration);
    const int statut =
        faireChacun(commande.fichiers, debut, fin, marquer, [&](const std::string &fichier) {
            return faire(&polices, fichier, commande.sortie.value_or(fichier + ".pdf"));
        });
    libererPolices(&polices);
    return statut;
}

int faireTout(const Commande &commande) {
    FcConfig *configuration = chargerConfiguration();
    if (configuration == nullptr) {
        return STATUT_ECHEC;
    }
    // A worker ends at the end of its share (workers.hpp): it lets its
    // configuration go first, as the first process does at the call's end.
    const int statut =
        repartir(commande.fichiers, commande.travaux, [&](size_t debut, size_t fin, bool marquer) {
            const int fait = faireEnSerie(configuration, commande, debut, fin, marquer);
            if (marquer) {
                libererConfiguration(configuration);
            }
            return fait;
        });
    libererConfiguration(configuration);
    return statut;
}

} // namespace

int main(int argc, char **argv) {
    Commande commande;
    if (const std::optional<int> fin = commencerAppel(argc, argv, USAGE, &commande)) {
        return *fin;
    }
    neutraliserEnvironnement();
    installerNettoyage();
    return faireTout(commande);
}
