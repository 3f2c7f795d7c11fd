/*
 * Prepares and judges runs of the invoice program and its two companions, facture-pdf and
 * facture-journal. sauverFacture and inscrire produce real input for later runs and throw when a
 * run does not go as needed, as nothing after it would mean much. lancementPdf describes a run,
 * surLaCouture may redirect it to a build that takes injected failures, and verifierIssuePdf
 * checks what came out. Real PDFs are compared through sansPdf, by their outer form and not their
 * bytes.
 */
#include "support/pdf_runs.hpp"

#include "savedinvoice/saved_invoice.hpp"
#include "support/bytes.hpp"
#include "support/corpus.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

const char *programmePdf() {
    return programmeChoisi("FACTURE_PDF_PROGRAMME", FACTURE_PDF_BINAIRE);
}

FactureSauvee sauverFacture(const std::string &dialogue) {
    const Execution run = executer(Lancement{.argv = {programmeLivre()}, .entree = dialogue});
    // The folder is listed while run is still in scope, since run holds it. Exactly one regular
    // file must be there: a second entry of any kind makes the call throw.
    const std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    if (!run.termine || run.statut != 0 || laisses.size() != 1 ||
        laisses.front().genre != GenreEntree::Fichier) {
        throw std::runtime_error("facture saved no invoice (" + resume(run) +
                                 "): " + decrire(laisses) + run.sortie);
    }
    return {laisses.front().nom, laisses.front().contenu};
}

// Gives one answer per line, and after each article the reply to whether another follows. Articles
// A and B give A's three lines, "y", B's three lines, "n"; without articles the text stops after
// the client.
std::string dialogueDe(const std::vector<std::string> &date_et_client,
                       const std::vector<ArticleTape> &articles) {
    std::string dialogue;
    for (const std::string &reponse : date_et_client) {
        dialogue += reponse + "\n";
    }
    for (size_t i = 0; i < articles.size(); ++i) {
        dialogue += articles[i].designation + "\n" + articles[i].prix + "\n" +
                    articles[i].quantite + "\n" + (i + 1 < articles.size() ? "y\n" : "n\n");
    }
    return dialogue;
}

namespace {

// The seam build of the companion a run starts: facture-journal's for
// facture-journal, else facture-pdf's.
const char *programmeSurLaCouture(const std::string &programme) {
    // The slash makes the whole last part of the path match, so a bare "facture-journal" would get
    // the other program.
    return programme.ends_with("/facture-journal") ? FACTURE_JOURNAL_ESSAI_BINAIRE
                                                   : FACTURE_PDF_ESSAI_BINAIRE;
}

} // namespace

// An empty injection leaves the run as it was, so a table of cases can hold normal runs beside
// failing ones. Otherwise the injection replaces the environment entries already set in the
// launch, and argv must already name the program.
void surLaCouture(Lancement *lancement,
                  const std::vector<std::pair<std::string, std::string>> &injection) {
    if (!injection.empty()) {
        lancement->argv.front() = programmeSurLaCouture(lancement->argv.front());
        lancement->environnement = injection;
    }
}

void surLaCouture(Lancement *lancement, const std::string &panne) {
    if (!panne.empty()) {
        surLaCouture(lancement, {{"FACTURE_PDF_ESSAI_ECHEC", panne}});
    }
}

std::string messagesPour(const std::vector<std::string> &fichiers, const std::string &texte) {
    std::string messages;
    for (const std::string &fichier : fichiers) {
        messages.append("facture-pdf: ").append(fichier).append(": ").append(texte).append("\n");
    }
    return messages;
}

// Both ends are included, and the number fills the month and day: 305 gives "Martin20150305_1", 7
// gives "Martin20150007_1". A first number above the last gives an empty list.
std::vector<std::string> nomsDuLot(int premier, int dernier) {
    std::vector<std::string> liste;
    for (int rang = premier; rang <= dernier; ++rang) {
        char nom[32];
        snprintf(nom, sizeof nom, "Martin2015%04d_1", rang);
        liste.emplace_back(nom);
    }
    return liste;
}

// The invoices share one content, whatever date their name shows. Each PDF is given as UN_PDF, the
// text sansPdf puts in place of a real one, so the list can be compared with a folder passed
// through sansPdfs.
std::vector<Entree> facturesDuLot(int premier, int dernier, bool avecPdf) {
    const std::string facture = attenduDuCorpus("two_articles.fichier");
    std::vector<Entree> entrees;
    for (const std::string &nom : nomsDuLot(premier, dernier)) {
        entrees.push_back(fichier(nom, facture));
        if (avecPdf) {
            entrees.push_back(fichier(nom + ".pdf", UN_PDF));
        }
    }
    return entrees;
}

const char *programmeJournal() {
    return programmeChoisi("FACTURE_JOURNAL_PROGRAMME", FACTURE_JOURNAL_BINAIRE);
}

Issue executerDans(const Lancement &lancement, const std::string &dossier) {
    return executerPostes(lancement, {Poste{dossier, ""}}).front();
}

std::string inscrire(const std::string &dossier, const std::vector<std::string> &fichiers) {
    Lancement lancement{.argv = {programmeJournal(), "inscrire"}};
    lancement.argv.insert(lancement.argv.end(), fichiers.begin(), fichiers.end());
    const Issue issue = executerDans(lancement, dossier);
    // Any text on standard error counts as a failure, even with status 0.
    if (!issue.termine || issue.statut != 0 || !issue.erreurs.empty()) {
        throw std::runtime_error("facture-journal entered nothing (" + resume(issue) +
                                 "): " + issue.erreurs);
    }
    return issue.sortie;
}

Lancement lancementPdf(std::vector<std::string> arguments, std::vector<Entree> preparation) {
    // The program must stay first: surLaCouture replaces argv.front().
    Lancement lancement{.argv = {programmePdf()}, .preparation = std::move(preparation)};
    lancement.argv.insert(lancement.argv.end(), arguments.begin(), arguments.end());
    return lancement;
}

// Both the opening and the final marker are required, so a PDF cut short keeps its bytes and shows
// up as a difference.
std::string sansPdf(const std::string &octets) {
    const bool pdf = octets.starts_with("%PDF-1.") && octets.ends_with("%%EOF\n");
    return pdf ? UN_PDF : octets;
}

std::vector<Entree> sansPdfs(std::vector<Entree> entrees) {
    for (Entree &entree : entrees) {
        entree.contenu = sansPdf(entree.contenu);
    }
    return entrees;
}

// The checks are EXPECTs, so one failure does not hide the others. Both sortie and the contents in
// apres must say UN_PDF where a whole PDF is expected; the order of apres does not matter, as
// decrire sorts.
void verifierIssuePdf(const Execution &run, const std::string &erreurs, int statut,
                      const std::string &sortie, const std::vector<Entree> &apres) {
    EXPECT_OCTETS(erreurs, run.erreurs);
    EXPECT_EQ(resume(run), "exit " + std::to_string(statut));
    EXPECT_OCTETS(sortie, sansPdf(run.sortie));
    EXPECT_EQ(decrire(apres), decrire(sansPdfs(inventorier(run.dossier.chemin()))));
}
