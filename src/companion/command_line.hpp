// The command line every companion reads: FICHIER... with -o SORTIE for a
// single one, -j N, --help and --version, and --reference R for those that
// take it. Each program gives its own texts of --help and --version.
#pragma once

#include "companion/companion.hpp"

#include <optional>
#include <string>

// What the command line asks for.
struct Commande {
    Fichiers fichiers;
    std::optional<std::string> sortie;    // -o: a path, or "-" for standard output
    int travaux = 0;                      // -j: the most worker processes; 0 for one per processor
    std::optional<std::string> reference; // --reference: the client's own, for a single FICHIER
};

// What a program answers and takes.
struct Usage {
    const char *aide;    // the text of --help
    const char *version; // the text of --version
    bool reference;      // whether --reference is an option
};

// Reads the arguments. A wrong usage is reported and gives STATUT_USAGE;
// --help and --version are answered on standard output and give
// STATUT_FAIT; either way nothing more is to be done. Otherwise the
// command is filled and nothing is returned.
std::optional<int> lireCommande(int argc, char **argv, const Usage &usage, Commande *commande);

// The start of a call of a program that makes a file of each invoice: each
// closed standard descriptor opened first (ouvrirDescripteursFermes), then
// SIGXFSZ and SIGPIPE ignored, so that a file size limit, or a reader of
// standard output who goes away, gives a failed write and its message
// rather than a silent kill; then the command line read. A status is given
// when nothing more is to be done: STATUT_ECHEC when a descriptor cannot
// be opened, else as lireCommande gives it.
std::optional<int> commencerAppel(int argc, char **argv, const Usage &usage, Commande *commande);
