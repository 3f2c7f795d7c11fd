/*
 * Runs facturer once in a fresh working directory and decides whether the way it ended is a
 * defined one. facturerIsolement collects the status, the output and the files left into an
 * IssueFacturation; jugerIssue then sends a returned status 0 to jugerFacture and status -1 to
 * jugerEchec, which looks the final message up in MESSAGES. The two halves share only that record,
 * so an outcome can be judged after its directory is gone.
 */
#include "support/isolated_run.hpp"

#include "core/flow.hpp"
#include "support/bytes.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"
#include "support/seam.hpp"

#include <cstdlib>

namespace {

// Releases what a run that did not end normally still holds.
void liberer(EtatFacturation *etat) {
    // The flow must set fichier back to null once it has closed it, or this would close it twice;
    // free accepts a null tableau.
    if (etat->fichier != nullptr) {
        fclose(etat->fichier);
    }
    free(etat->facture.articles.tableau);
}

enum class Laisse {
    aucunFichier, // ended before the file was created
    fichierVide,  // ended after, before anything was written into it
    unFichier,    // ended while saving it
};

struct Message {
    const std::string &texte;
    Laisse laisse;
    bool parTerminer;
};

// The messages that end a run, with what each leaves behind. Only the
// flow's own first allocation ends by returning.
const Message MESSAGES[] = {
    {dialogue::ECHEC_NETTOYAGE, Laisse::aucunFichier, true},
    {dialogue::ECHEC_ADRESSE, Laisse::aucunFichier, true},
    {dialogue::ECHEC_CONTACT, Laisse::aucunFichier, true},
    {dialogue::ECHEC_DATE, Laisse::aucunFichier, true},
    {dialogue::ECHEC_OUVERTURE, Laisse::aucunFichier, true},
    {dialogue::ECHEC_ARTICLE, Laisse::fichierVide, true},
    {dialogue::ECHEC_CROISSANCE, Laisse::fichierVide, true},
    {dialogue::ECHEC_PREMIER_ARTICLE, Laisse::fichierVide, false},
    {dialogue::ECHEC_ECRITURE, Laisse::unFichier, true},
};

std::string verifierFichiers(const IssueFacturation &issue, Laisse laisse) {
    const size_t attendus = laisse == Laisse::aucunFichier ? 0 : 1;
    if (issue.laisses.size() != attendus) {
        return std::to_string(issue.laisses.size()) + " entries left, " + std::to_string(attendus) +
               " expected";
    }
    if (attendus == 0) {
        return "";
    }
    const Entree &fichier = issue.laisses[0];
    if (fichier.genre != GenreEntree::Fichier) {
        return "the entry left is not a regular file: " + fichier.nom;
    }
    if (!fichier.nom.ends_with("_1")) {
        return "file name without the first sequence number: " + fichier.nom;
    }
    if (laisse == Laisse::fichierVide && !fichier.contenu.empty()) {
        return "the invoice file is not empty";
    }
    return "";
}

Jugement jugerEchec(const IssueFacturation &issue) {
    for (const Message &message : MESSAGES) {
        // The first message that ends the output decides, and the fault text is empty when the
        // files left agree with its row.
        if (!issue.sortie.ends_with(message.texte)) {
            continue;
        }
        if (message.parTerminer != issue.parTerminer) {
            return {echapper(message.texte) + " by the wrong way out", 0};
        }
        return {verifierFichiers(issue, message.laisse), message.texte.size()};
    }
    return {"status -1 without a message at the end of the output", 0};
}

Jugement jugerFacture(const IssueFacturation &issue) {
    std::string faute = verifierFichiers(issue, Laisse::unFichier);
    if (!faute.empty()) {
        return {faute, 0};
    }
    const Entree &fichier = issue.laisses[0];
    if (!fichier.contenu.starts_with(dialogue::ENTETE) ||
        fichier.contenu.find(dialogue::TOTAL) == std::string::npos) {
        return {"the file does not hold an invoice", 0};
    }
    if (fichier.contenu.find(dialogue::teteTableau(dialogue::BLANCS_FICHIER)) ==
        std::string::npos) {
        return {"the file lacks the table head", 0};
    }
    // The file's text is turned into the console's form and must be the very end of the output, so
    // anything printed after the invoice is a fault.
    const std::string console = dialogue::enConsole(fichier.contenu);
    if (!issue.sortie.ends_with(console)) {
        return {"the console does not end with the invoice of the file", 0};
    }
    if (issue.sortie.find(fichier.nom + "\n") == std::string::npos) {
        return {"the file name was not shown", 0};
    }
    return {"", console.size()};
}

} // namespace

IssueFacturation facturerIsolement(std::string_view entree, int allocationEnEchec) {
    // The count restarts for each run so that allocationEnEchec is numbered from this run's first
    // allocation.
    injectionEssai.allocationsFaites = 0;
    injectionEssai.allocationEnEchec = allocationEnEchec;
    const DossierCourant dossier;
    IssueFacturation issue = {};
    EtatFacturation etat = {};
    // The lambda sets the status only when facturer returns; an end by exception skips the
    // assignment, and the status is then taken from the Passage.
    const Passage passage = passer(
        std::string(entree), [&](Console *console) { issue.statut = facturer(console, &etat); });
    // Closing the file flushes what was still buffered, so it has to come before the inventory
    // reads the directory.
    liberer(&etat);
    if (passage.termine) {
        issue.statut = passage.statut;
    }
    issue.parTerminer = passage.termine;
    issue.sortie = passage.sortie;
    issue.laisses = inventorier(dossier.chemin());
    return issue;
}

Jugement jugerIssue(const IssueFacturation &issue) {
    if (issue.statut == 0 && !issue.parTerminer) {
        return jugerFacture(issue);
    }
    if (issue.statut == -1) {
        return jugerEchec(issue);
    }
    // Status 0 given through terminer also ends here as a fault, since the first test wants a
    // plain return.
    return {"status " + std::to_string(issue.statut), 0};
}
