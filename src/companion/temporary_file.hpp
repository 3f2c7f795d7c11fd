// The temporary file an output (a PDF) is written into before it takes
// its name. Its name is one facture can never need (facture's end in "_"
// and a number, this one in ".tmp"), hidden, named after the program, in
// the output's own folder so that the rename is atomic. While it exists
// its name is held where the signal handler can reach it (signals.hpp):
// SIGINT, SIGTERM, SIGHUP and SIGQUIT remove it before the process ends,
// so that only a crash or SIGKILL can leave one behind, and never a
// partial output under the output's name.
#pragma once

#include <string>

// Creates a new temporary file in dossier with the permissions any new
// file gets (0666 less the umask, or the folder's default ACL), and gives
// its descriptor, or -1 with errno. Its name is held until oublierTemporaire.
int creerTemporaire(const std::string &dossier, std::string *nom);

// Removes the temporary file and lets go of its name.
void supprimerTemporaire(const std::string &nom);

// The temporary file took its final name: its old one is let go.
void oublierTemporaire();
