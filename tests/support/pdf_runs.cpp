/*
 * Prepares runs of the two programs: dialogueDe builds the typed input, sauverFacture feeds such
 * input to facture and returns the file left behind, and lancementPdf only describes a facture-pdf
 * run, which the caller starts.
 */
#include "support/pdf_runs.hpp"

#include <cstdlib>
#include <stdexcept>

const char *programmePdf() {
    const char *choisi = getenv("FACTURE_PDF_PROGRAMME");
    // A variable set to an empty string counts as unset.
    return choisi != nullptr && *choisi != '\0' ? choisi : FACTURE_PDF_BINAIRE;
}

FactureSauvee sauverFacture(const std::string &dialogue) {
    const Execution run = executer(Lancement{.argv = {programmeLivre()}, .entree = dialogue});
    // run owns the folder, so the files are read while it is still in scope.
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    if (!run.termine || run.statut != 0 || laisses.size() != 1 ||
        laisses.front().genre != GenreEntree::Fichier) {
        throw std::runtime_error("facture saved no invoice (" + resume(run) +
                                 "): " + decrire(laisses) + run.sortie);
    }
    return {laisses.front().nom, laisses.front().contenu};
}

std::string dialogueDe(const std::vector<std::string> &date_et_client,
                       const std::vector<ArticleTape> &articles) {
    std::string dialogue;
    for (const std::string &reponse : date_et_client) {
        dialogue += reponse + "\n";
    }
    for (size_t i = 0; i < articles.size(); ++i) {
        // Two articles give three lines and "y", then three lines and "n"; without articles there
        // is no "n" either.
        dialogue += articles[i].designation + "\n" + articles[i].prix + "\n" +
                    articles[i].quantite + "\n" + (i + 1 < articles.size() ? "y\n" : "n\n");
    }
    return dialogue;
}

Lancement lancementPdf(std::vector<std::string> arguments, std::vector<Entree> preparation) {
    Lancement lancement{.argv = {programmePdf()}, .preparation = std::move(preparation)};
    lancement.argv.insert(lancement.argv.end(), arguments.begin(), arguments.end());
    return lancement;
}
