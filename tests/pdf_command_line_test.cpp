// facture-pdf's command line and the files it is given, run for real in a
// fresh folder: for each case the exact standard error, the status, what
// standard output holds, and exactly which entries the folder holds
// afterwards. A file that is not an invoice, of whatever kind, gets its
// message and no PDF, and never a hang; the others in the same call are
// still made.
#include "pdf/saved_invoice.hpp"
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

namespace {

// Runs the command once per row of a table and compares everything it leaves behind with what the
// row says. A row gives the arguments and the starting folder; the test turns them into a launch,
// executes it, then checks standard error, status, standard output and folder. PDF bytes are first
// reduced to a fixed marker on the observed side, so a row can state a whole folder without
// holding a real PDF. The constants here are initialised from top to bottom before any test runs,
// and the table is built from them, so they must stay above it.
const std::string F = "Martin20150305_1";
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
// A second invoice name, used with the same bytes as the first. In the row with several files the
// missing one stands between the two, so a PDF for this name shows that the run went on past the
// failure.
const std::string AUTRE = "Dupont20150305_1";
// Stands for the bytes of a PDF in the entries expected: they are
// checked to be one, and judged apart by the readers.
const std::string UN_PDF = "<un PDF>";

// Ends the expected message of each row with status 2. It is a char array, so the rows wrap the
// text before it in std::string: two arrays cannot be joined with +.
constexpr char ESSAYER[] = "Saisissez « facture-pdf --help » pour plus d'informations.\n";

// Compared byte for byte with standard output in the help row, spaces and accents included, so a
// change to the program's help text has to be made here too.
constexpr char AIDE[] =
    "Usage : facture-pdf [OPTION]... FICHIER...\n"
    "Fait de chaque facture enregistrée par facture un document PDF d'une page A4,\n"
    "FICHIER.pdf, à côté de FICHIER.\n"
    "\n"
    "  -o, --output=SORTIE  écrit le PDF dans SORTIE (un seul FICHIER) ;\n"
    "                       avec -, l'écrit sur la sortie standard\n"
    "      --help           affiche cette aide et termine\n"
    "      --version        affiche la version et termine\n"
    "\n"
    "État de sortie :\n"
    " 0  chaque PDF a été fait,\n"
    " 1  un PDF au moins n'a pas pu l'être,\n"
    " 2  mauvais usage.\n";

// The message the reader gives for these bytes, as facture-pdf shows it.
std::string refus(const std::string &nom, const std::string &octets) {
    // The expected text comes from the same reader, called here while the table is being built.
    // These rows therefore check the prefix, the file name, the line number and the status around
    // the message, and do not pin the wording of the message itself.
    FactureLue facture{};
    const std::optional<ErreurLecture> erreur = lireFacture(octets, &facture);
    if (!erreur) {
        // Bytes that parse give a text without the program's prefix or a newline, so a row that
        // meant to be refused fails visibly instead of expecting an empty error.
        return "(read as an invoice)";
    }
    return "facture-pdf: " + nom + ":" + std::to_string(erreur->ligne) + ": " + erreur->message +
           "\n";
}

// Rows fill these fields by position, so reordering them changes what the rows mean. The last
// three have defaults; a row that needs a later one must spell out those before it, as the
// interrupted read does with "", false, "lire:1:4". Another test source has its own Cas with other
// fields; the unnamed namespace keeps the two apart.
struct Cas {
    const char *nom;
    std::vector<std::string> arguments;
    std::vector<Entree> avant;
    std::string erreurs;
    int statut;
    // The entire folder after the run, not just what is new: input files are listed again, so a
    // changed or deleted input fails the row, as does a stray leftover.
    std::vector<Entree> apres;
    std::string sortie = "";
    bool sansLecteur = false; // standard output: a pipe nobody reads
    std::string panne = "";   // the system call the test build fails
};

// Not an invoice either, but the row expects the message about size, with its 70000, so the size
// has to be judged before the content.
const std::string TROP_GRAND(70000, 'x');

// The row for a cut invoice drops the last 40 bytes and repeats the same cut in the starting file,
// the expected message and the final folder; all three must change together. The row with -o and
// two files never creates the second one, yet expects only the usage message: usage is settled
// before files are looked at.
const Cas CAS[] = {
    {"une facture donne son PDF a cote d elle",
     {F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"un PDF plus ancien est remplace",
     {F},
     {fichier(F, FACTURE), fichier(F + ".pdf", "ancien")},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"un fichier introuvable", {"absent"}, {}, "facture-pdf: absent: fichier introuvable\n", 1, {}},
    {"un lien pendant",
     {"lien"},
     {lien("lien", "nulle-part")},
     "facture-pdf: lien: fichier introuvable\n",
     1,
     {lien("lien", "nulle-part")}},
    {"un chemin a travers un fichier",
     {F + "/x"},
     {fichier(F, FACTURE)},
     "facture-pdf: " + F + "/x: ouverture impossible (N'est pas un dossier)\n",
     1,
     {fichier(F, FACTURE)}},
    {"un dossier",
     {"d"},
     {dossier("d")},
     "facture-pdf: d: est un dossier, pas une facture\n",
     1,
     {dossier("d")}},
    {"un tube nomme sans ecrivain n est jamais attendu",
     {"t"},
     {fifo("t")},
     "facture-pdf: t: n'est pas un fichier ordinaire (tube, périphérique ou socket)\n",
     1,
     {fifo("t")}},
    {"le fichier vide d une facture interrompue",
     {F},
     {fichier(F, "")},
     "facture-pdf: " + F + ": fichier vide : la facture n'a pas été enregistrée\n",
     1,
     {fichier(F, "")}},
    {"un fichier plus grand que toute facture",
     {"gros"},
     {fichier("gros", TROP_GRAND)},
     "facture-pdf: gros: fichier trop grand pour une facture (70000 octets)\n",
     1,
     {fichier("gros", TROP_GRAND)}},
    {"un autre genre de fichier",
     {"notes"},
     {fichier("notes", "bonjour\n")},
     refus("notes", "bonjour\n"),
     1,
     {fichier("notes", "bonjour\n")}},
    {"une facture coupee au milieu d une ligne",
     {F},
     {fichier(F, FACTURE.substr(0, FACTURE.size() - 40))},
     refus(F, FACTURE.substr(0, FACTURE.size() - 40)),
     1,
     {fichier(F, FACTURE.substr(0, FACTURE.size() - 40))}},
    {"plusieurs fichiers dont un mauvais",
     {F, "absent", AUTRE},
     {fichier(F, FACTURE), fichier(AUTRE, FACTURE)},
     "facture-pdf: absent: fichier introuvable\n",
     1,
     {fichier(AUTRE, FACTURE), fichier(AUTRE + ".pdf", UN_PDF), fichier(F, FACTURE),
      fichier(F + ".pdf", UN_PDF)}},
    {"o nomme le PDF",
     {"-o", "envoi.pdf", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier("envoi.pdf", UN_PDF)}},
    {"output nomme le PDF",
     {"--output=envoi.pdf", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier("envoi.pdf", UN_PDF)}},
    {"o tiret ecrit le PDF sur la sortie standard",
     {"-o", "-", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE)},
     UN_PDF},
    {"o tiret vers une sortie que personne ne lit",
     {"-o", "-", F},
     {fichier(F, FACTURE)},
     "facture-pdf: sortie standard : écriture impossible (Relais brisé (pipe))\n",
     1,
     {fichier(F, FACTURE)},
     "",
     true},
    {"o dans un dossier qui n existe pas",
     {"-o", "absent/envoi.pdf", F},
     {fichier(F, FACTURE)},
     "facture-pdf: absent/envoi.pdf: création impossible dans le dossier « absent » (Aucun "
     "fichier ou dossier de ce type)\n",
     1,
     {fichier(F, FACTURE)}},
    {"o sur un dossier",
     {"-o", "d", F},
     {fichier(F, FACTURE), dossier("d")},
     "facture-pdf: d: mise en place impossible (est un dossier)\n",
     1,
     {dossier("d"), fichier(F, FACTURE)}},
    {"un fichier nomme avec son dossier",
     {"./" + F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"une lecture interrompue par un signal est reprise",
     {F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)},
     "",
     false,
     "lire:1:4"},
    {"une ecriture interrompue par un signal est reprise",
     {F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)},
     "",
     false,
     "ecrire:1:4"},
    {"un dossier qui ne s ouvre pas pour sa synchronisation n empeche rien",
     {F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)},
     "",
     false,
     "ouvrir:3:13"},
    {"help", {"--help"}, {}, "", 0, {}, AIDE},
    {"help vers une sortie que personne ne lit",
     {"--help"},
     {},
     "facture-pdf: sortie standard : écriture impossible (Relais brisé (pipe))\n",
     1,
     {},
     "",
     true},
    {"version", {"--version"}, {}, "", 0, {}, "facture-pdf (facture) 1.0.0\n"},
    {"aucun fichier",
     {},
     {},
     std::string("facture-pdf: aucun FICHIER de facture indiqué\n") + ESSAYER,
     2,
     {}},
    {"o avec deux fichiers",
     {"-o", "x.pdf", F, AUTRE},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: -o ne s'emploie qu'avec un seul FICHIER\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"o sans argument",
     {F, "-o"},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: l'option « -o » demande un argument\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"une option inconnue",
     {"--couleur=rouge", F},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: option invalide « --couleur »\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"une lettre d option inconnue",
     {"-x", F},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: option invalide « -x »\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
};

class LigneDeCommandePdf : public testing::TestWithParam<Cas> {};

// A PDF's bytes stand as UN_PDF, once seen to be a whole one.
std::string sansPdf(const std::string &octets) {
    // Both ends are tested, so a PDF cut short keeps its bytes and shows up as a mismatch. Other
    // contents pass through unchanged: an old file still holding "ancien" stays "ancien" and fails
    // the row that expects it replaced.
    const bool pdf = octets.starts_with("%PDF-1.") && octets.ends_with("%%EOF\n");
    return pdf ? UN_PDF : octets;
}

// Works on its own copy of the list and changes contents only; names and the number of entries
// still count in the comparison.
std::vector<Entree> sansPdfs(std::vector<Entree> entrees) {
    for (Entree &entree : entrees) {
        entree.contenu = sansPdf(entree.contenu);
    }
    return entrees;
}

TEST_P(LigneDeCommandePdf, ErreursStatutSortieEtFichiersLaisses) {
    const Cas &ligne = GetParam();
    Lancement lancement = lancementPdf(ligne.arguments, ligne.avant);
    lancement.sortieSansLecteur = ligne.sansLecteur;
    // Only rows that name a failing call use the test build; the others exercise the ordinary
    // program. The swap comes after lancementPdf because it replaces the program already placed at
    // the front of argv, leaving the arguments as they are.
    if (!ligne.panne.empty()) {
        lancement.argv.front() = FACTURE_PDF_ESSAI;
        lancement.environnement = {{"FACTURE_PDF_ESSAI_ECHEC", ligne.panne}};
    }
    const Execution run = executer(lancement);
    EXPECT_OCTETS(ligne.erreurs, run.erreurs);
    // The text form also tells a normal exit from a death by signal, so a crash cannot pass for a
    // status.
    EXPECT_EQ(resume(run), "exit " + std::to_string(ligne.statut));
    // The marker is applied to what was observed, so the same check serves a PDF, the help text
    // and an empty output.
    EXPECT_OCTETS(ligne.sortie, sansPdf(run.sortie));
    // The folder is read through the result of the run, after the program has ended. Both sides
    // are turned into text, so a failure prints the two folders in full.
    EXPECT_EQ(decrire(ligne.apres), decrire(sansPdfs(inventorier(run.dossier.chemin()))));
}

INSTANCIER_TABLE(Cas, LigneDeCommandePdf, CAS);

} // namespace
