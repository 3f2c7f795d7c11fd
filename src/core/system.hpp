// Every call of the program whose failure it examines goes through this
// narrow seam. The shipped program links system.cpp, which calls the C
// library directly; the test build links another definition that can make
// any of them fail on demand, or end a run without ending the process.
#pragma once

#include <cstddef>
#include <cstdio>
#include <sys/stat.h>

void *allouer(size_t taille);
void *reallouer(void *bloc, size_t taille);

// Creates the file exclusively, as fopen mode "wx": never opens an entry
// that exists, never follows a symbolic link. Null with errno on failure.
FILE *creerExclusif(const char *nom);

// As lstat(2): 0 with the entry's status, or -1 with errno.
int examiner(const char *chemin, struct stat *etat);

// As open(2): a descriptor, or -1 with errno.
int ouvrir(const char *chemin, int drapeaux);

// As fsync(2): 0 once the descriptor's data are on stable storage, or -1
// with errno.
int synchroniser(int descripteur);

[[noreturn]] void terminer(int statut);
