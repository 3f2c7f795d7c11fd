// facture-journal's command line run as a clerk runs it, in a fresh
// folder: no command or an unknown one is a wrong usage, --help and
// --version answer on standard output, and "liste" lists the ledger of
// the current folder, telling each entered file missing or changed. For
// each case the exact standard error, the status, standard output and the
// folder's entries afterwards.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/directory.hpp"
#include "support/pdf_runs.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

namespace {

// Ends standard error only where no known command was given. The row for "liste --help" expects a
// shorter usage, of "liste" alone, and so spells it out itself.
constexpr char USAGE[] = "facture-journal: usage : facture-journal inscrire FICHIER... | liste "
                         "[--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]\n";

// Compared byte for byte with standard output, column spaces and accents included: a change to the
// program's help has to be made here too.
constexpr char AIDE[] =
    "Usage : facture-journal inscrire FICHIER...\n"
    "   ou : facture-journal liste [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]\n"
    "Tient le facturier de sortie de l'entreprise, le dossier facturier à côté\n"
    "des factures.\n"
    "\n"
    "  inscrire FICHIER...  inscrit chaque facture enregistrée par facture et\n"
    "                       affiche son numéro dans la série de son année\n"
    "  liste                affiche le facturier du dossier courant dans l'ordre\n"
    "                       des numéros, puis les grilles 03, 54, 49 et 64 de la\n"
    "                       déclaration de TVA pour chaque mois et chaque trimestre\n"
    "      --du JJ/MM/AAAA  les factures datées de ce jour ou d'après\n"
    "      --au JJ/MM/AAAA  les factures datées de ce jour ou d'avant\n"
    "      --csv            en CSV (RFC 4180), pour un tableur\n"
    "      --help           affiche cette aide et termine\n"
    "      --version        affiche la version et termine\n"
    "\n"
    "État de sortie :\n"
    " 0  tout a été fait,\n"
    " 1  une facture au moins n'a pas pu l'être, ou le facturier est illisible,\n"
    " 2  mauvais usage.\n";

// The rows below fill these fields by position, so a new field belongs at the end, with a default
// value as sansLecteur has; put elsewhere, it would shift the values of each row.
struct Cas {
    const char *nom;
    // What follows the program's name. An empty list and a list of one empty string are different
    // cases: the first expects "aucune commande indiquée", the second an unknown command shown as
    // «  ».
    std::vector<std::string> arguments;
    std::vector<Entree> avant; // also what the folder holds afterwards
    std::string erreurs;
    int statut;
    std::string sortie;
    bool sansLecteur = false; // standard output: a pipe nobody reads
};

// The system errors quoted in brackets match glibc's French texts for EPIPE and ENOENT, so these
// rows depend on the language the program runs in. Rows that are to get past a missing ledger
// prepare an empty "facturier" folder.
const Cas CAS[] = {
    {"sans commande",
     {},
     {},
     std::string("facture-journal: aucune commande indiquée : inscrire ou liste\n") + USAGE,
     2,
     ""},
    {"commande inconnue",
     {"inscrir", "Martin20150305_1"},
     {},
     std::string("facture-journal: commande inconnue « inscrir »\n") + USAGE,
     2,
     ""},
    {"commande inconnue montree sur une ligne",
     {"li\nste"},
     {},
     std::string("facture-journal: commande inconnue « li\\nste »\n") + USAGE,
     2,
     ""},
    {"commande vide",
     {""},
     {},
     std::string("facture-journal: commande inconnue «  »\n") + USAGE,
     2,
     ""},
    {"aide", {"--help"}, {}, "", 0, AIDE},
    {"aide vers une sortie que personne ne lit",
     {"--help"},
     {},
     "facture-journal: sortie standard : écriture impossible (Relais brisé (pipe))\n",
     1,
     "",
     true},
    {"version", {"--version"}, {}, "", 0, "facture-journal (facture) 1.0.0\n"},
    {"une option apres la commande n est pas l aide",
     {"liste", "--help"},
     {dossier("facturier")},
     "facture-journal: argument invalide « --help »\nfacture-journal: usage : facture-journal "
     "liste [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]\n",
     2,
     ""},
    {"liste vers une sortie que personne ne lit",
     {"liste"},
     {dossier("facturier")},
     "facture-journal: sortie standard : écriture impossible (Relais brisé (pipe))\n",
     1,
     "",
     true},
    {"liste sans facturier",
     {"liste"},
     {},
     "facture-journal: facturier: facturier illisible (Aucun fichier ou dossier de ce type)\n",
     1,
     ""},
};

class LigneDeCommandeJournal : public testing::TestWithParam<Cas> {};

TEST_P(LigneDeCommandeJournal, erreursStatutSortieEtDossier) {
    const Cas &cas = GetParam();
    Lancement lancement;
    lancement.argv = {programmeJournal()};
    lancement.argv.insert(lancement.argv.end(), cas.arguments.begin(), cas.arguments.end());
    lancement.preparation = cas.avant;
    lancement.sortieSansLecteur = cas.sansLecteur;
    const Execution run = executer(lancement);
    // These checks do not stop the test, so one failing run shows its differences in messages,
    // status, output and folder together.
    EXPECT_OCTETS(cas.erreurs, run.erreurs);
    EXPECT_EQ(cas.statut, run.statut) << resume(run);
    EXPECT_OCTETS(cas.sortie, run.sortie);
    // The list that prepared the folder is also the one expected after it: none of these commands
    // may add, change or remove an entry.
    EXPECT_DOSSIER(run.dossier.chemin(), cas.avant);
}

INSTANCIER_TABLE(Journal, LigneDeCommandeJournal, CAS);

// ---- liste after inscrire, in the same folder ----------------------------

const std::string F = "Martin20150305_1";
// The same corpus text that the end-to-end runs expect the invoice program to write under this
// name, so the ledger is tried on a genuine invoice.
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");

// Clavier 2 x 25.50 = 51.00, Souris 20 x 10.00 less 10 % = 180.00: 231.00,
// its VAT at 21 % 48.51, 279.51 in all; a private client, a month of
// March alone.
const std::string LISTE =
    "Numéro     Date        Fichier           Client  TVA du client  Total HTVA    TVA  "
    "Total TVAC\n"
    "2015-0001  05/03/2015  Martin20150305_1  Martin  -                  231.00  48.51      "
    "279.51\n"
    "\n"
    "Période  Grille 03  Grille 54  Grille 49  Grille 64\n"
    "2015-03     231.00      48.51       0.00       0.00\n"
    "2015-T1     231.00      48.51       0.00       0.00\n";

// Has no field for the expected list, since it is LISTE in every row.
struct CasListe {
    const char *nom;
    // Pasted in front of "exec", so it is either empty or ends with "&&". The last row, for
    // example, gives: inscrire "$1" && rm "$1" && exec "$0" liste.
    std::string entre; // shell commands run between inscrire and liste
    std::string erreurs;
    int statut;
};

// The bare echo appends a single newline, and that one byte is enough for the invoice to be told
// as changed.
const CasListe CAS_LISTE[] = {
    {"facture intacte", "", "", 0},
    {"facture modifiee", "echo >> \"$1\" &&",
     "facture-journal: Martin20150305_1: modifiée depuis son inscription sous le numéro "
     "2015-0001\n",
     1},
    {"facture manquante", "rm \"$1\" &&",
     "facture-journal: Martin20150305_1: manquante : inscrite sous le numéro 2015-0001\n", 1},
};

class ListeApresInscription : public testing::TestWithParam<CasListe> {};

TEST_P(ListeApresInscription, listeEntiereEtFichiersDits) {
    const CasListe &cas = GetParam();
    Lancement lancement;
    // After "-c" and its script, sh takes the next arguments as $0 and $1: here the program and
    // the invoice. The output of inscrire is dropped so that only the list is compared, but its
    // standard error is kept and would fail the row. If inscrire fails, "&&" stops there and the
    // list is missing; otherwise "exec" makes the status that of liste.
    lancement.argv = {"/bin/sh", "-c",
                      "\"$0\" inscrire \"$1\" >/dev/null && " + cas.entre + " exec \"$0\" liste",
                      programmeJournal(), F};
    lancement.preparation = {
        dossier("facturier"),
        fichier("facturier/entreprise", "tva = BE0123456749\niban = BE68539007547034\n"),
        fichier(F, FACTURE)};
    const Execution run = executer(lancement);
    EXPECT_OCTETS(cas.erreurs, run.erreurs);
    EXPECT_EQ(cas.statut, run.statut) << resume(run);
    // A changed or missing invoice keeps its line and its amounts, 279.51 in all: the fault shows
    // only in standard error and the status. The folder is not compared here, as some rows alter
    // it on purpose.
    EXPECT_OCTETS(LISTE, run.sortie);
}

INSTANCIER_TABLE(Journal, ListeApresInscription, CAS_LISTE);

} // namespace
