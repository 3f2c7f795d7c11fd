// facture-pdf FICHIER...: a PDF beside each saved invoice, or under the
// name -o gives (standard output for -). Each file is judged on its own:
// a bad one is reported and the others are still made. The fonts are
// loaded once for the whole call. A file size limit must give a write
// error rather than a silent kill, and a reader of standard output who
// goes away an error rather than SIGPIPE: both signals are ignored.
#include "pdf/pdf.hpp"
#include "pdf/temporary_file.hpp"

#include <csignal>

namespace {

// The reference on the page: the file's own name, without its folder.
std::string nomDeFichier(const std::string &chemin) {
    const size_t barre = chemin.rfind('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

bool faire(Polices *polices, const std::string &fichier, const std::string &sortie) {
    FactureLue facture{};
    if (!lireFichierFacture(fichier, &facture)) {
        return false;
    }
    const std::optional<std::string> pdf =
        dessinerFacture(polices, &facture, nomDeFichier(fichier));
    if (!pdf) {
        return false;
    }
    return sortie == "-" ? envoyerPdf(*pdf) : enregistrerPdf(sortie, *pdf);
}

int faireTout(const Commande &commande) {
    Polices *polices = chargerPolices();
    if (polices == nullptr) {
        return STATUT_ECHEC;
    }
    int statut = STATUT_FAIT;
    for (const std::string &fichier : commande.fichiers) {
        const std::string sortie = commande.sortie.value_or(fichier + ".pdf");
        if (!faire(polices, fichier, sortie)) {
            statut = STATUT_ECHEC;
        }
    }
    libererPolices(polices);
    return statut;
}

} // namespace

int main(int argc, char **argv) {
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    Commande commande;
    if (const std::optional<int> fin = lireCommande(argc, argv, &commande)) {
        return *fin;
    }
    neutraliserEnvironnement();
    installerNettoyage();
    return faireTout(commande);
}
