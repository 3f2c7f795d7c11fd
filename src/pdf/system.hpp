// Every system call of facture-pdf that can fail goes through this narrow
// seam. The program links system.cpp, which calls the C library directly;
// a test build links another definition that makes a chosen call fail, so
// that each failure path can be walked for real.
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace systeme {

// As open(2), read(2), write(2), fstat(2), fsync(2) and close(2).
int ouvrir(const char *chemin, int drapeaux, mode_t mode);
ssize_t lire(int descripteur, void *tampon, size_t taille);
ssize_t ecrire(int descripteur, const void *octets, size_t taille);
int examiner(int descripteur, struct stat *etat);
int synchroniser(int descripteur);
int fermer(int descripteur);

// As rename(2) and unlink(2).
int renommer(const char *ancien, const char *nouveau);
int supprimer(const char *chemin);

} // namespace systeme
