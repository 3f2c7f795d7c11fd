// Every system call of a companion program that can fail goes through
// this narrow seam, as does the start of a thread, but for those of the
// signal handler (signals.cpp), which must stay async-signal-safe and
// whose failure leaves nothing to do, and for sigprocmask(2) and
// sigaction(2), which fail only on arguments never given, and for the
// kill(2) that stops a worker, whose failure means it has ended already;
// a program's own
// libraries have a seam of their own beside it (pdf/typesetting.hpp). A
// program links system.cpp, which makes the calls directly; a test build
// links another definition that makes a chosen call fail, so that each
// failure path can be walked for real.
#pragma once

#include <cstddef>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace systeme {

// As open(2), read(2), write(2), fstat(2), fsync(2) and close(2).
int ouvrir(const char *chemin, int drapeaux, mode_t mode);
ssize_t lire(int descripteur, void *tampon, size_t taille);
ssize_t ecrire(int descripteur, const void *octets, size_t taille);
int examiner(int descripteur, struct stat *etat);
// As stat(2) and lstat(2).
int examinerChemin(const char *chemin, struct stat *etat);
int examinerLien(const char *chemin, struct stat *etat);
// As realpath(3), the name given in reel: false with errno when it fails.
bool cheminReel(const char *chemin, std::string *reel);
// As fcntl(2) with F_SETFL.
int reglerDrapeaux(int descripteur, int drapeaux);
int synchroniser(int descripteur);
int fermer(int descripteur);

// As pipe2(2) and fork(2).
int creerTube(int descripteurs[2], int drapeaux);
pid_t bifurquer();

// As poll(2) without a time limit, dup2(2), and waitpid(2) with no
// options.
int guetter(pollfd *attentes, nfds_t nombre);
int dupliquer(int ancien, int nouveau);
pid_t attendreFin(pid_t pid, int *etat);

// As prctl(2) with PR_SET_PDEATHSIG: the signal this process gets when
// its parent ends. Then as getppid(2).
int suivreParent(int signal);
pid_t parent();

// As pthread_create(3) with the default attributes: 0, or the error
// number.
int creerFil(pthread_t *fil, void *(*fonction)(void *), void *argument);

// The processors this process may run on (sched_getaffinity(2)); 0 when
// that cannot be known.
int processeurs();

// As rename(2) and unlink(2).
int renommer(const char *ancien, const char *nouveau);
int supprimer(const char *chemin);

// As link(2) and mkdir(2).
int lier(const char *ancien, const char *nouveau);
int creerDossier(const char *chemin, mode_t mode);

} // namespace systeme
