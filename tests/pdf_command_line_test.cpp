// facture-pdf's command line and the files it is given, run for real in a
// fresh folder: for each case the exact standard error, the status, what
// standard output holds, and exactly which entries the folder holds
// afterwards. A file that is not an invoice, of whatever kind, gets its
// message and no PDF, and never a hang; the others in the same call are
// still made.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The rows run in the folder that holds the invoice, so this bare name serves both as the argument
// and as the entry expected afterwards, and the PDF made from it is F + ".pdf". The constants that
// CAS uses have to stay above it: those of this file that are built at start-up are built in the
// order they are written.
const std::string F = "Martin20150305_1";
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
// Always given the same content as F when it is created, so that only the name tells the two apart
// in messages and entries. The row for -o with two files names it without creating it: the usage
// error has to come before any file is looked for.
const std::string AUTRE = "Dupont20150305_1";

// Last line of each usage error, those with status 2. It is an array of characters, so a row that
// puts it after a literal first wraps that literal in std::string, as two arrays cannot be added.
constexpr char ESSAYER[] = "Saisissez « facture-pdf --help » pour plus d'informations.\n";

// Expected as the standard output of --help, so a new option or a change of wording in the program
// has to be repeated here. The bounds 1 and 64 of -j also stand in travauxRefuses and in the rows
// that try 0, 64 and 65.
constexpr char AIDE[] =
    "Usage : facture-pdf [OPTION]... FICHIER...\n"
    "Fait de chaque facture enregistrée par facture un document PDF d'une page A4,\n"
    "FICHIER.pdf, à côté de FICHIER.\n"
    "\n"
    "  -o, --output=SORTIE  écrit le PDF dans SORTIE (un seul FICHIER) ;\n"
    "                       avec -, l'écrit sur la sortie standard\n"
    "  -j, --jobs=N         fait les PDF dans au plus N processus à la fois (de 1 à 64) ;\n"
    "                       par défaut, un par processeur\n"
    "      --help           affiche cette aide et termine\n"
    "      --version        affiche la version et termine\n"
    "\n"
    "État de sortie :\n"
    " 0  chaque PDF a été fait,\n"
    " 1  un PDF au moins n'a pas pu l'être,\n"
    " 2  mauvais usage.\n";

// The usage error of -j with this argument.
std::string travauxRefuses(const std::string &argument) {
    // The argument goes in as the message shows it, not as it was typed: for a typed line break
    // the row passes a backslash and an n. An empty argument leaves two spaces between the
    // quotation marks, one from each literal.
    return "facture-pdf: nombre de processus invalide « " + argument +
           " » : un nombre entier de 1 à 64 est attendu\n" + ESSAYER;
}

// Rows are filled by position. The last three fields have defaults, so a plain row stops at apres,
// but a row that sets panne must first write out sortie and sansLecteur; this is why so many rows
// carry an empty string and false before the failed call.
struct Cas {
    const char *nom;
    // What follows the program's name, in the order typed; some rows put an option after the file
    // to show that its place does not matter to the error.
    std::vector<std::string> arguments;
    // What the folder holds before the run: regular files, folders, links or named pipes. A file
    // meant to be missing is simply left out here and still named in arguments.
    std::vector<Entree> avant;
    // The whole of standard error, so an empty string is a check too: a run that succeeds must say
    // nothing.
    std::string erreurs;
    // One of the three statuses listed in AIDE. A bad file among good ones gives 1 even though the
    // other PDFs are made.
    int statut;
    // The complete list of entries, not just the new ones: inputs must be repeated here, and a
    // temporary file left behind or an input that was altered fails the row. UN_PDF stands for the
    // content of a whole PDF.
    std::vector<Entree> apres;
    // By default nothing may appear on standard output. The rows with -o - expect the PDF here and
    // no new entry in apres.
    std::string sortie = "";
    // Writing to such a pipe raises SIGPIPE, which ends a process by default. The rows expect a
    // message and status 1, so the program has to outlive the signal and report the failed write.
    bool sansLecteur = false; // standard output: a pipe nobody reads
    // Reads as call, rank, result: "ouvrir:2:13" lets the first opening through and makes the
    // second fail with the error whose text is « Permission non accordée ». Commas join several
    // failures. The rank counts the program's own calls, so an opening or a read added earlier in
    // the program shifts the ranks that the rows must give.
    std::string panne = "";   // the system call the test build fails
};

// One byte past the largest file read.
const std::string TROP_GRAND(size_t{64} * 1024 + 1, 'x');
// A name longer than a folder's entry may be (NAME_MAX, 255 bytes).
const std::string NOM_TROP_LONG(256, 'n');
// The largest file read: it is read to its end, then judged.
const std::string AU_PLAFOND(size_t{64} * 1024, 'x');

// Ranks follow the program's order of calls: in these rows the first opening is the invoice, the
// second the output pipe, the third the folder to be synchronised. The row with "lire:2:5" proves
// an absence: a file of exactly 65536 bytes must be judged after one read, since a second would
// fail and change the message. Reads and writes are also paired: with result 4 the call is taken
// up again and the PDF made, with result 1 it is reported and not repeated, so a retry on any
// error would fail a row.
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
    {"un fichier d un octet n est pas vide",
     {"un"},
     {fichier("un", "O")},
     "facture-pdf: un:1: le fichier s'arrête dans l'en-tête de la facture\n",
     1,
     {fichier("un", "O")}},
    {"un fichier plus grand que toute facture",
     {"gros"},
     {fichier("gros", TROP_GRAND)},
     "facture-pdf: gros: fichier trop grand pour une facture (65537 octets)\n",
     1,
     {fichier("gros", TROP_GRAND)}},
    {"un fichier de la plus grande taille lue",
     {"gros"},
     {fichier("gros", AU_PLAFOND)},
     "facture-pdf: gros:1: "
     "l'en-tête de la facture : « Ombrelune » attendu\n",
     1,
     {fichier("gros", AU_PLAFOND)}},
    {"un fichier de la plus grande taille lu d une lecture sans une de trop",
     {"gros"},
     {fichier("gros", AU_PLAFOND)},
     "facture-pdf: gros:1: "
     "l'en-tête de la facture : « Ombrelune » attendu\n",
     1,
     {fichier("gros", AU_PLAFOND)},
     "",
     false,
     "lire:2:5"},
    {"un fichier que le commis ne peut lire",
     {F},
     {fichier(F, FACTURE)},
     "facture-pdf: " + F + ": lecture non permise (Permission non accordée)\n",
     1,
     {fichier(F, FACTURE)},
     "",
     false,
     "ouvrir:1:13"},
    {"une police qui ne se charge pas ne laisse faire aucun PDF",
     {F, AUTRE},
     {fichier(F, FACTURE), fichier(AUTRE, FACTURE)},
     "facture-pdf: police introuvable ou illisible : "
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\n",
     1,
     {fichier(AUTRE, FACTURE), fichier(F, FACTURE)},
     "",
     false,
     "ajouterPolice:2:0"},
    {"un PDF que cairo ne peut faire n empeche pas les suivants",
     {F, AUTRE},
     {fichier(F, FACTURE), fichier(AUTRE, FACTURE)},
     "facture-pdf: " + F + ": PDF impossible à faire (écriture du document impossible)\n",
     1,
     {fichier(AUTRE, FACTURE), fichier(AUTRE + ".pdf", UN_PDF), fichier(F, FACTURE)},
     "",
     false,
     "finirPdf:1:11"},
    {"une page que cairo n a pas dessinee en entier n est pas un PDF",
     {F, AUTRE},
     {fichier(F, FACTURE), fichier(AUTRE, FACTURE)},
     "facture-pdf: " + F + ": PDF impossible à faire (texte que cairo refuse de dessiner)\n",
     1,
     {fichier(AUTRE, FACTURE), fichier(AUTRE + ".pdf", UN_PDF), fichier(F, FACTURE)},
     "",
     false,
     "etatDessin:1:8"},
    {"une page en erreur l emporte sur la fin du document, une erreur sans texte a son numero",
     {F},
     {fichier(F, FACTURE)},
     "facture-pdf: " + F + ": PDF impossible à faire (erreur de cairo n° 2)\n",
     1,
     {fichier(F, FACTURE)},
     "",
     false,
     "etatDessin:1:2,finirPdf:1:11"},
    {"un autre genre de fichier",
     {"notes"},
     {fichier("notes", "bonjour\n")},
     "facture-pdf: notes:1: "
     "l'en-tête de la facture : « Ombrelune » attendu\n",
     1,
     {fichier("notes", "bonjour\n")}},
    {"une facture coupee au milieu d une ligne",
     {F},
     {fichier(F, FACTURE.substr(0, FACTURE.size() - 40))},
     "facture-pdf: " + F + ":13: le fichier s'arrête dans la fin de la facture\n",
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
     "facture-pdf: d: est un dossier, pas un PDF : il n'est pas remplacé\n",
     1,
     {dossier("d"), fichier(F, FACTURE)}},
    {"o sous un nom trop long ne laisse pas son fichier temporaire",
     {"-o", NOM_TROP_LONG, F},
     {fichier(F, FACTURE)},
     "facture-pdf: " + NOM_TROP_LONG + ": mise en place impossible (Nom de fichier trop long)\n",
     1,
     {fichier(F, FACTURE)}},
    {"o vers un tube que personne ne lit n attend pas",
     {"-o", "t", F},
     {fichier(F, FACTURE), fifo("t")},
     "facture-pdf: t: aucun programme ne lit ce tube\n",
     1,
     {fichier(F, FACTURE), fifo("t")}},
    {"o vers un tube dont l ouverture echoue",
     {"-o", "t", F},
     {fichier(F, FACTURE), fifo("t")},
     "facture-pdf: t: ouverture impossible (Permission non accordée)\n",
     1,
     {fichier(F, FACTURE), fifo("t")},
     "",
     false,
     "ouvrir:2:13"},
    {"o vers un tube dont l ouverture echoue d une erreur d entree sortie",
     {"-o", "t", F},
     {fichier(F, FACTURE), fifo("t")},
     "facture-pdf: t: ouverture impossible (Erreur d'entrée/sortie)\n",
     1,
     {fichier(F, FACTURE), fifo("t")},
     "",
     false,
     "ouvrir:2:5"},
    {"un nom avec un saut de ligne reste sur une ligne",
     {"a\nb"},
     {},
     "facture-pdf: a\\nb: fichier introuvable\n",
     1,
     {}},
    {"chaque octet de commande d un nom est ecrit comme en C",
     {"\a\b\t\n\v\f\r", "\001\033[31m\037\177"},
     {},
     "facture-pdf: \\a\\b\\t\\n\\v\\f\\r: fichier introuvable\n"
     "facture-pdf: \\001\\033[31m\\037\\177: fichier introuvable\n",
     1,
     {}},
    {"la barre oblique inverse d un nom est doublee et l UTF-8 laisse tel quel",
     {"anti\\n\\", "Été\xff"},
     {},
     "facture-pdf: anti\\\\n\\\\: fichier introuvable\n"
     "facture-pdf: Été\xff: fichier introuvable\n",
     1,
     {}},
    {"le nom d une facture refusee par le lecteur sur une ligne",
     {"notes\tdu jour"},
     {fichier("notes\tdu jour", "bonjour\n")},
     "facture-pdf: notes\\tdu jour:1: "
     "l'en-tête de la facture : « Ombrelune » attendu\n",
     1,
     {fichier("notes\tdu jour", "bonjour\n")}},
    {"le nom du dossier d une sortie sur une ligne",
     {"-o", "dossier\nabsent/envoi.pdf", F},
     {fichier(F, FACTURE)},
     "facture-pdf: dossier\\nabsent/envoi.pdf: création impossible dans le dossier « "
     "dossier\\nabsent » (Aucun fichier ou dossier de ce type)\n",
     1,
     {fichier(F, FACTURE)}},
    {"le nom de la facture que serait la sortie sur une ligne",
     {"-o", "./facture\n", "facture\n"},
     {fichier("facture\n", FACTURE)},
     "facture-pdf: ./facture\\n: est la facture « facture\\n » elle-même : elle n'est pas "
     "remplacée par son PDF\n",
     1,
     {fichier("facture\n", FACTURE)}},
    {"un argument de j sur une ligne",
     {"-j", "1\n2", F},
     {fichier(F, FACTURE)},
     travauxRefuses("1\\n2"),
     2,
     {fichier(F, FACTURE)}},
    {"une option inconnue sur une ligne",
     {"--cou\nleur", F},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: option invalide « --cou\\nleur »\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"l argument manquant d une option nommee sur une ligne",
     {F, "--out\tput"},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: option invalide « --out\\tput »\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"la cible d un lien qui ne s examine plus",
     {"-o", "lien", F},
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "facture-pdf: lien: lien impossible à suivre (Erreur d'entrée/sortie) : il n'est pas "
     "remplacé\n",
     1,
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "",
     false,
     "examinerChemin:2:5"},
    {"le nom d un lien qui ne se resout pas",
     {"-o", "lien", F},
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "facture-pdf: lien: lien impossible à suivre (Permission non accordée) : il n'est pas "
     "remplacé\n",
     1,
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "",
     false,
     "cheminReel:1:13"},
    {"o tiret quand la sortie standard ne s examine pas",
     {"-o", "-", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE)},
     UN_PDF,
     false,
     "examiner:2:5"},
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
    {"une facture que le systeme refuse d ouvrir",
     {F},
     {fichier(F, FACTURE)},
     "facture-pdf: " + F + ": ouverture impossible (Opération non permise)\n",
     1,
     {fichier(F, FACTURE)},
     "",
     false,
     "ouvrir:1:1"},
    {"une facture que le systeme refuse de lire n est pas relue",
     {F},
     {fichier(F, FACTURE)},
     "facture-pdf: " + F + ": lecture impossible (Opération non permise)\n",
     1,
     {fichier(F, FACTURE)},
     "",
     false,
     "lire:1:1"},
    {"o vers un lien que le systeme refuse de suivre",
     {"-o", "lien", F},
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "facture-pdf: lien: lien impossible à suivre (Opération non permise) : il n'est pas "
     "remplacé\n",
     1,
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "",
     false,
     "examinerChemin:1:1"},
    {"o vers un lien dont le systeme refuse de donner le nom",
     {"-o", "lien", F},
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "facture-pdf: lien: lien impossible à suivre (Opération non permise) : il n'est pas "
     "remplacé\n",
     1,
     {fichier(F, FACTURE), fichier("envoi.pdf", "ancien"), lien("lien", "envoi.pdf")},
     "",
     false,
     "cheminReel:1:1"},
    {"une ecriture refusee d une erreur de petit numero n est pas reprise",
     {F},
     {fichier(F, FACTURE)},
     "facture-pdf: " + F + ".pdf: écriture impossible (Opération non permise)\n",
     1,
     {fichier(F, FACTURE)},
     "",
     false,
     "ecrire:1:1"},
    {"reference est une option de facture-peppol seulement",
     {"--reference=commande", F},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: option invalide « --reference »\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"jobs prend jusqu a 64",
     {"--jobs=64", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"j zero",
     {"-j", "0", F},
     {fichier(F, FACTURE)},
     travauxRefuses("0"),
     2,
     {fichier(F, FACTURE)}},
    {"j au dela du maximum",
     {"-j", "65", F},
     {fichier(F, FACTURE)},
     travauxRefuses("65"),
     2,
     {fichier(F, FACTURE)}},
    {"j de deux chiffres",
     {"-j", "10", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"j de trois chiffres dont deux zeros",
     {"-j", "001", F},
     {fichier(F, FACTURE)},
     travauxRefuses("001"),
     2,
     {fichier(F, FACTURE)}},
    {"j de trois chiffres",
     {"-j", "100", F},
     {fichier(F, FACTURE)},
     travauxRefuses("100"),
     2,
     {fichier(F, FACTURE)}},
    {"j qui n est pas un nombre",
     {"-j", "4x", F},
     {fichier(F, FACTURE)},
     travauxRefuses("4x"),
     2,
     {fichier(F, FACTURE)}},
    {"j vide", {"--jobs=", F}, {fichier(F, FACTURE)}, travauxRefuses(""), 2, {fichier(F, FACTURE)}},
    {"j sans argument",
     {F, "-j"},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: l'option « -j » demande un argument\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
    {"une lettre d option inconnue",
     {"-x", F},
     {fichier(F, FACTURE)},
     std::string("facture-pdf: option invalide « -x »\n") + ESSAYER,
     2,
     {fichier(F, FACTURE)}},
};

// Holds no state: what a row needs comes from its Cas, so rows can run alone or in any order.
class LigneDeCommandePdf : public testing::TestWithParam<Cas> {};

// The launch is first described, then adjusted, and only executer starts the program; a setting
// made after that call would have no effect on the run.
TEST_P(LigneDeCommandePdf, ErreursStatutSortieEtFichiersLaisses) {
    const Cas &ligne = GetParam();
    Lancement lancement = lancementPdf(ligne.arguments, ligne.avant);
    // Concerns only the two rows that expect the broken pipe message, one for a PDF and one for
    // the help text.
    lancement.sortieSansLecteur = ligne.sansLecteur;
    surLaCouture(&lancement, ligne.panne);
    // The expected values go in the order errors, status, output, entries. Errors and output are
    // both strings, so swapping them would still compile.
    verifierIssuePdf(executer(lancement), ligne.erreurs, ligne.statut, ligne.sortie, ligne.apres);
}

// The first argument is the prefix of the test names, not the struct of the same name. The last
// one names the field that holds the failed call; a table without such a field, like
// PERIPHERIQUES, goes through INSTANCIER_TABLE.
INSTANCIER_TABLE_ESSAI(Cas, LigneDeCommandePdf, CAS, panne);

// An output that is a device or a pipe is written in place, never replaced
// by a regular file: -o /dev/null, run as root, must leave /dev/null a
// device. As root the devices are made in the test's own folder, so that
// a fault cannot take the machine's own: a null device, and a full one,
// whose every write fails for real; anyone else, who cannot make a device
// but cannot replace the machine's either, writes to /dev/null and
// /dev/full.
struct Peripherique {
    // Also the file name of the device when the test makes its own.
    const char *nom;
    // Goes to makedev with major 1: 3 gives a null device and 7 a full one, the same as the
    // machine's device named beside it.
    unsigned mineur;     // of the memory devices, major 1
    // Used when the test could not make its own device.
    const char *machine; // the machine's own
    // Only the end of the message, since the path before it is known once the device is chosen.
    // Empty means that nothing may be said.
    std::string erreurs;
    int statut;
};

// The two devices cover both outcomes of writing in place: one takes everything, the other refuses
// for want of space, and neither may be replaced even when the write has failed.
const Peripherique PERIPHERIQUES[] = {
    {"nul", 3, "/dev/null", "", 0},
    {"plein", 7, "/dev/full",
     ": écriture impossible (Aucun espace disponible sur le périphérique)\n", 1},
};

class SortiePeripherique : public testing::TestWithParam<Peripherique> {};

// The kind of the entry is looked at after the run, because a program that wrote a temporary file
// and renamed it over the device would otherwise pass on messages and status alone.
TEST_P(SortiePeripherique, estEcriteEnPlace) {
    const Peripherique &cas = GetParam();
    // A second folder, apart from the one the program runs in, so that the device does not count
    // among the entries checked at the end. It lasts until the test ends, so the device can still
    // be examined after the run.
    const DossierTemporaire ailleurs;
    std::string chemin = ailleurs.chemin() + "/" + cas.nom;
    // The user is tested first, so mknod is tried only as root. If it fails all the same, the
    // machine's device is used, as for any other user.
    if (geteuid() != 0 || mknod(chemin.c_str(), S_IFCHR | 0666, makedev(1, cas.mineur)) != 0) {
        chemin = cas.machine;
    }
    // The output path is absolute, as the program runs in another folder than the device's.
    const Execution run = executer(lancementPdf({"-o", chemin, F}, {fichier(F, FACTURE)}));
    // For the machine's full device this gives "facture-pdf: /dev/full" followed by the end held
    // in the row. With an empty end the prefix must go too, hence the choice.
    EXPECT_OCTETS(cas.erreurs.empty() ? "" : "facture-pdf: " + chemin + cas.erreurs, run.erreurs);
    EXPECT_EQ(resume(run), "exit " + std::to_string(cas.statut));
    struct stat etat {};
    // lstat does not follow links, so a link put in the device's place would be seen as a link.
    // The assertion stops the test here, as the mode below means nothing if the call failed.
    ASSERT_EQ(lstat(chemin.c_str(), &etat), 0);
    EXPECT_TRUE(S_ISCHR(etat.st_mode)) << "the device was replaced";
    // The invoice alone is left: no temporary file, and no PDF beside it under the default name.
    EXPECT_DOSSIER(run.dossier.chemin(), {fichier(F, FACTURE)});
}

INSTANCIER_TABLE(Peripheriques, SortiePeripherique, PERIPHERIQUES);

// A socket is neither replaced nor written: a message, and it stays.
TEST(SortiePdf, uneSocketEstRefusee) {
    // Keeps the socket out of the folder whose entries are checked at the end.
    const DossierTemporaire ailleurs;
    const std::string chemin = ailleurs.chemin() + "/socket";
    // The empty braces fill the path with zero bytes, which the copy below relies on for its end
    // mark.
    sockaddr_un adresse{.sun_family = AF_UNIX, .sun_path = {}};
    // Strictly less, to keep one byte for the closing zero. A temporary folder with a very long
    // path stops the test here instead of overrunning the array.
    ASSERT_LT(chemin.size(), sizeof adresse.sun_path);
    // string::copy writes the characters without a closing zero; the one that ends the path is
    // already there.
    chemin.copy(adresse.sun_path, chemin.size());
    // SOCK_CLOEXEC keeps the descriptor out of the program that the test starts.
    const int prise = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(prise, 0) << strerror(errno);
    // It is bind that creates the entry in the folder. Nothing listens on it, and nothing needs
    // to: the program is expected to refuse it for its kind alone.
    ASSERT_EQ(bind(prise, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse), 0)
        << strerror(errno);
    const Execution run = executer(lancementPdf({"-o", chemin, F}, {fichier(F, FACTURE)}));
    // Closing does not remove the entry, which only an unlink would do, so finding it below says
    // something about the program.
    close(prise);
    EXPECT_OCTETS("facture-pdf: " + chemin +
                      ": n'est ni un fichier ordinaire, ni un périphérique caractère, ni un tube : "
                      "il n'est pas remplacé\n",
                  run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    struct stat etat {};
    ASSERT_EQ(lstat(chemin.c_str(), &etat), 0);
    EXPECT_TRUE(S_ISSOCK(etat.st_mode)) << "the socket was replaced";
    // The refusal must leave neither a temporary file nor a PDF under the default name.
    EXPECT_DOSSIER(run.dossier.chemin(), {fichier(F, FACTURE)});
}

// A pipe that another program reads gets the whole PDF, and stays a pipe.
// The pipe holds far more than a PDF, so that the program never waits on
// the test: what it wrote is read once it has ended.
TEST(SortiePdf, unTubeLuRecoitLePdf) {
    const DossierTemporaire ailleurs;
    const std::string tube = ailleurs.chemin() + "/tube";
    // The pipe has to exist before the reader opens it, and the reader before the program starts.
    ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0) << strerror(errno);
    // Without O_NONBLOCK this opening would wait for a writer, and the program that writes is
    // started only further down. Opening the reader first is also what sets this test apart from
    // the row where nobody reads the pipe and the program gives up. O_CLOEXEC keeps the program
    // from inheriting a reading end of its own.
    const int lecteur = open(tube.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(lecteur, 0) << strerror(errno);
    // Asks for 1048576 bytes; the call returns the capacity really given, which may be rounded up,
    // hence the comparison by at least. With too small a pipe the program would wait for room
    // while the test waits for the program.
    ASSERT_GE(fcntl(lecteur, F_SETPIPE_SZ, 1 << 20), 1 << 20) << strerror(errno);
    const Execution run = executer(lancementPdf({"-o", tube, F}, {fichier(F, FACTURE)}));
    std::string recu;
    char tampon[4096];
    ssize_t n = 0;
    // The program has ended, so its writing end is closed: read empties the pipe in pieces of up
    // to 4096 bytes, then returns 0 and the loop stops. A negative result stops it as well, and a
    // PDF cut short that way would fail the comparison below.
    while ((n = read(lecteur, tampon, sizeof tampon)) > 0) {
        // The cast loses nothing, since the loop's condition lets only positive counts in.
        recu.append(tampon, static_cast<size_t>(n));
    }
    close(lecteur);
    EXPECT_OCTETS("", run.erreurs);
    EXPECT_EQ(resume(run), "exit 0");
    // sansPdf gives UN_PDF for a whole PDF, so a truncated one shows as a difference. The failure
    // message adds the size received, which tells an empty pipe from a partial document.
    EXPECT_EQ(sansPdf(recu), UN_PDF) << recu.size() << " bytes";
    struct stat etat {};
    ASSERT_EQ(lstat(tube.c_str(), &etat), 0);
    // A program that renamed a finished file onto the path would leave a regular file here, and
    // the reader would have received nothing.
    EXPECT_TRUE(S_ISFIFO(etat.st_mode)) << "the pipe was replaced";
}

} // namespace
