// The invoice file: its name, made of the client's name, the date as eight
// digits and the first free sequence number, and its creation, which never
// opens, empties or overwrites an existing directory entry.
#pragma once

#include "core/records.hpp"

// Creates the file under the first free name and writes that name to the
// console; null when all 99 names are taken.
FILE *creerFichier(const Console *console, const Date *dateFacture, const char *nom);

// 1 when a directory entry of that name exists, 0 otherwise.
int fichierExistant(const char *nom);

// Flushes, checks, syncs and closes the invoice file, then syncs the
// working directory as far as it can; a lost or unsynced write, or a file
// no directory holds any more, ends the run with the writing message on
// the console.
void fermerFichier(const Console *console, FILE *fichier);
