// Every call of the program that can fail goes through this narrow seam,
// but the reads and writes of its streams, whose faults a test gives
// through the streams themselves (a console of its own, a full disk).
// The shipped program links system.cpp, which calls the C library
// directly; the test build links another definition that can make any of
// them fail on demand, or end a run without ending the process.
#pragma once

#include <cstddef>
#include <cstdio>
#include <sys/stat.h>

void *allouer(size_t taille);
void *reallouer(void *bloc, size_t taille);

// Creates the file exclusively, as fopen mode "wx": never opens an entry
// that exists, never follows a symbolic link. Null with errno on failure.
FILE *creerExclusif(const char *nom);

// As fflush(3) and fclose(3): 0, or EOF with errno. The stream is gone
// after fermerFlux whatever it gives.
int viderFlux(FILE *flux);
int fermerFlux(FILE *flux);

// As lstat(2) and fstat(2): 0 with the entry's status, or -1 with errno.
int examiner(const char *chemin, struct stat *etat);
int examinerOuvert(int descripteur, struct stat *etat);

// As fcntl(descripteur, F_GETFD): the descriptor's flags, or -1 with errno
// (EBADF for a descriptor that is not open).
int drapeauxDescripteur(int descripteur);

// As open(2) and close(2): a descriptor or 0, or -1 with errno.
int ouvrir(const char *chemin, int drapeaux);
int fermer(int descripteur);

// As fsync(2): 0 once the descriptor's data are on stable storage, or -1
// with errno.
int synchroniser(int descripteur);

[[noreturn]] void terminer(int statut);
