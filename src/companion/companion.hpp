// What every companion of facture shares, whatever it makes of a saved
// invoice: the files of a call and its statuses, the messages in French on
// standard error, the safe reading of an invoice file, and its output
// written whole or not at all (a PDF, an e-invoice). The worker processes
// that share a batch are in workers.hpp, the seam of the system calls in
// system.hpp. Nothing here depends on any one program: each names itself
// in NOM_PROGRAMME.
#pragma once

#include "savedinvoice/saved_invoice.hpp"

#include <span>
#include <string>
#include <sys/stat.h>

// The name of the program, which opens each of its messages
// ("facture-pdf"), and the name of what it makes, as its messages say it
// ("PDF": "son PDF", "pas un PDF"); each program defines them.
extern const char NOM_PROGRAMME[];
extern const char NOM_SORTIE[];

// The files of a call: the arguments themselves, which last as long as the
// process, so that a call on thousands of files holds no copy of their
// names (nor does each worker).
using Fichiers = std::span<const char *const>;

// The statuses of a run.
constexpr int STATUT_FAIT = 0;
constexpr int STATUT_ECHEC = 1;
constexpr int STATUT_USAGE = 2;

// ---- The messages (messages.cpp) ------------------------------------------

// A text the caller gave (a file's name, an argument) as a message shows
// it, on one line: each control byte, newline and tab among them, in C's
// form (\n, \t, \033), the backslash doubled so that the form reads back
// to the very bytes; every other byte, UTF-8 included, as it is.
std::string surUneLigne(const std::string &texte);
// "PROGRAMME: TEXTE" on standard error, PROGRAMME being NOM_PROGRAMME.
void signaler(const std::string &texte);
// "PROGRAMME: FICHIER: TEXTE" on standard error, FICHIER on one line.
void signalerFichier(const std::string &fichier, const std::string &texte);
// The French text of an error number, for the messages.
std::string texteErreur(int erreur);

// ---- The standard descriptors (standard_descriptors.cpp) -----------------

// A standard descriptor that the caller closed would be taken by the first
// file the program opens, which a message or -o - would then write into:
// each closed one is opened on /dev/null first, as facture does. False,
// with its message, when one cannot be.
bool ouvrirDescripteursFermes();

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

// The message of an open(2), for reading, that failed with erreur:
// "fichier introuvable", "lecture non permise (...)", "ouverture
// impossible (...)".
std::string texteOuverture(int erreur);

// Reads from descripteur to its end or to plafond bytes, whichever comes
// first, each interrupted read retried, into octets; a read that fails
// gives its errno in erreur and false. attendus is the size fstat gave.
bool lireAuPlus(int descripteur, size_t plafond, size_t attendus, std::string *octets, int *erreur);

// Reads the file at chemin whole, as an invoice is read (opened without
// waiting nor becoming a controlling terminal), if it is a regular file of
// at most plafond bytes. A file that is not there sets absent and gives no
// message; any other failure gives its message, "FICHIER: texte".
bool lireFichierOrdinaire(const std::string &chemin, size_t plafond, std::string *octets,
                          bool *absent);

// ---- Writing the output (output_file.cpp) ----------------------------------

// Puts the output's bytes (a PDF, an e-invoice) in place of chemin, whole
// or not at all: an earlier
// file of that name stays whole until the new one is complete, and a
// failure leaves nothing behind. A device or a pipe is written in place,
// and a symbolic link is never replaced (output_file.cpp); the invoice
// read (fichierLu) and a folder are refused.
bool enregistrerSortie(const std::string &chemin, const std::string &octets);

// Syncs the folder, so that a name just made in it lasts, if the file
// system can.
void synchroniserDossier(const std::string &dossier);

// Writes every byte to the descriptor, each interrupted write retried: 0,
// or the errno of the write that failed.
int ecrireTout(int descripteur, const std::string &octets);

// Writes the output's bytes on standard output, unless it is the invoice
// read.
bool envoyerSortie(const std::string &octets);
