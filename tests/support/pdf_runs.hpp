// End-to-end runs of facture-pdf on files that facture itself saved: the
// built facture is run on a dialogue, its one file taken, and facture-pdf
// is then run in a fresh folder prepared with it. The PDFs are judged by
// real readers (pdf_readers.hpp).
#pragma once

#include "support/process.hpp"

#include <string>
#include <vector>

// The facture-pdf whose runs the tests judge: $FACTURE_PDF_PROGRAMME when
// it is set (the test command points it at the release build), else this
// build's.
const char *programmePdf();

// An invoice file as facture saved it.
struct FactureSauvee {
    std::string nom;
    std::string contenu;
};

// Runs the program that ships on the typed dialogue; throws
// std::runtime_error unless it ended with 0 leaving exactly one file.
FactureSauvee sauverFacture(const std::string &dialogue);

// The dialogue that types these answers, one to a line: the date, the
// client's particulars in the order they are asked (street, number,
// locality, postal code, name, telephone, e-mail, birthday), then each
// article's designation, price and quantity, "y" between two articles and
// "n" after the last.
struct ArticleTape {
    std::string designation;
    std::string prix;
    std::string quantite;
};
std::string dialogueDe(const std::vector<std::string> &date_et_client,
                       const std::vector<ArticleTape> &articles);

// The run given to facture-pdf built on the test seam (facture-pdf_essai)
// instead, or to facture-journal_essai for a run of facture-journal, with
// that injection in its environment (tests/support/pdf_seam_program.cpp);
// nothing changes when the injection is empty. A
// test or row that does so has its name end with SUFFIXE_ESSAI.
void surLaCouture(Lancement *lancement,
                  const std::vector<std::pair<std::string, std::string>> &injection);
// The same, for a failure "appel:rang:nombre[,...]" of the seam.
void surLaCouture(Lancement *lancement, const std::string &panne);

// The same message for each of the files, in their order, as facture-pdf
// writes it: "facture-pdf: FICHIER: TEXTE" a line.
std::string messagesPour(const std::vector<std::string> &fichiers, const std::string &texte);

// A batch of copies of the corpus's invoice with two articles, named
// Martin2015NNNN_1 from premier to dernier: their names, and their files
// with or without their PDFs (UN_PDF), each file before its PDF.
std::vector<std::string> nomsDuLot(int premier, int dernier);
std::vector<Entree> facturesDuLot(int premier, int dernier, bool avecPdf);

// ---- The firm's ledger beside the invoices ---------------------------------

// The facture-journal an entered invoice is entered with:
// $FACTURE_JOURNAL_PROGRAMME when it is set, else this build's.
const char *programmeJournal();

// The run given, in a folder that is already there and stays as it is
// left: a second program's run where a first one left its files.
Issue executerDans(const Lancement &lancement, const std::string &dossier);

// Enters the invoice files of dossier in its ledger, as a clerk does
// (facture-journal inscrire), and gives what it printed; throws
// std::runtime_error unless it ended with 0 and said nothing on standard
// error.
std::string inscrire(const std::string &dossier, const std::vector<std::string> &fichiers);

// facture-pdf with these arguments, in a folder prepared with entries.
Lancement lancementPdf(std::vector<std::string> arguments, std::vector<Entree> preparation = {});

// Stands for the bytes of a PDF in the entries expected: they are checked
// to be one, and judged apart by the readers.
inline const std::string UN_PDF = "<un PDF>";

// A PDF's bytes stand as UN_PDF, once seen to be a whole one.
std::string sansPdf(const std::string &octets);
std::vector<Entree> sansPdfs(std::vector<Entree> entrees);

// Checks, as EXPECT_ checks do, what a run of facture-pdf gave: its
// standard error byte for byte, its status (exit), its standard output and
// every entry its folder holds, a PDF in either standing as UN_PDF.
void verifierIssuePdf(const Execution &run, const std::string &erreurs, int statut,
                      const std::string &sortie, const std::vector<Entree> &apres);
