// facture-pdf: makes of each invoice file that facture saved a one-page A4
// PDF, laid out by pango on cairo's PDF surface. The pieces below are the
// program's steps, each in its own file: the command line, the reading of
// a saved file, the fonts, the page, and the writing of the PDF. Every
// step reports its own failure on standard error and says whether it
// succeeded; none ends the process, so that each file is judged on its own.
#pragma once

#include "pdf/saved_invoice.hpp"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <optional>
#include <span>
#include <string>

// ---- The command line (command_line.cpp) ---------------------------------

// The files of a call: the arguments themselves, which last as long as the
// process, so that a call on thousands of files holds no copy of their
// names (nor does each worker).
using Fichiers = std::span<const char *const>;

// What the command line asks for.
struct Commande {
    Fichiers fichiers;
    std::optional<std::string> sortie; // -o: a path, or "-" for standard output
    int travaux = 0;                   // -j: the most worker processes; 0 for one per processor
};

// The statuses of a run.
constexpr int STATUT_FAIT = 0;
constexpr int STATUT_ECHEC = 1;
constexpr int STATUT_USAGE = 2;

// Reads the arguments. A wrong usage is reported and gives STATUT_USAGE;
// --help and --version are answered on standard output and give
// STATUT_FAIT; either way nothing more is to be done. Otherwise the
// command is filled and nothing is returned.
std::optional<int> lireCommande(int argc, char **argv, Commande *commande);

// ---- The surroundings (environment.cpp) ----------------------------------

// Removes the environment variables that would change the output.
void neutraliserEnvironnement();

// ---- The messages (messages.cpp) ------------------------------------------

// A text the caller gave (a file's name, an argument) as a message shows
// it, on one line: each control byte, newline and tab among them, in C's
// form (\n, \t, \033), the backslash doubled so that the form reads back
// to the very bytes; every other byte, UTF-8 included, as it is.
std::string surUneLigne(const std::string &texte);
// "facture-pdf: TEXTE" on standard error.
void signaler(const std::string &texte);
// "facture-pdf: FICHIER: TEXTE" on standard error, FICHIER on one line.
void signalerFichier(const std::string &fichier, const std::string &texte);
// The French text of an error number, for the messages.
std::string texteErreur(int erreur);

// ---- Reading a saved invoice (input_file.cpp) ----------------------------

// Reads the invoice file at chemin, safely whatever the entry is, and
// checks that it is one. On failure the message is given and false
// returned.
bool lireFichierFacture(const std::string &chemin, FactureLue *facture);

// The file the last invoice was read from: its name, and its device and
// inode as its open descriptor saw them. The PDF made from it is judged
// against it, so that no output, whatever name leads to it, ever takes
// the place of the invoice itself.
struct FichierLu {
    std::string chemin;
    struct stat etat;
};
const FichierLu &fichierLu();

// ---- The fonts and the page (fonts.cpp, page.cpp) -------------------------

// The fonts, in a fontconfig configuration of the program's own, loaded
// once per call: DejaVu Sans, the others only for an invoice that needs
// them (text_block.hpp). Fontconfig starts no thread, so that worker
// processes forked afterwards share it as it was loaded (workers.hpp).
// Null, with the message given, when a font cannot be loaded.
FcConfig *chargerConfiguration();
void libererConfiguration(FcConfig *configuration);

// Whether this process can have the threads pango starts (fonts.cpp),
// checked before it lets pango start any.
bool filsPossibles();

// The text context and the fixed texts every page of one process shares,
// on that configuration (text_block.hpp). Pango may start threads of its
// own from here on.
struct Polices;
void ouvrirPolices(Polices *polices, FcConfig *configuration);
void libererPolices(Polices *polices);

// The PDF of the invoice read from the file at chemin, whose name without
// its folder is the reference on the page. Empty, with the reason given,
// when cairo could not make it.
std::optional<std::string> dessinerFacture(Polices *polices, const FactureLue *facture,
                                           const std::string &chemin);

// ---- Writing the PDF (output_file.cpp) -------------------------------------

// Puts the PDF's bytes in place of chemin, whole or not at all: an earlier
// file of that name stays whole until the new one is complete, and a
// failure leaves nothing behind. A device or a pipe is written in place,
// and a symbolic link is never replaced (output_file.cpp); the invoice
// read (fichierLu) and a folder are refused.
bool enregistrerPdf(const std::string &chemin, const std::string &pdf);

// Writes the PDF's bytes on standard output, unless it is the invoice read.
bool envoyerPdf(const std::string &pdf);
