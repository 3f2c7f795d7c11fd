/*
 * Passes each call straight on and gives back its result, with no retry and no message: a caller
 * meets EINTR and short reads or writes itself, as attendreTravailleur does by looping.
 */
#include "companion/system.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace systeme {

int ouvrir(const char *chemin, int drapeaux, mode_t mode) {
    return open(chemin, drapeaux, mode);
}

ssize_t lire(int descripteur, void *tampon, size_t taille) {
    return read(descripteur, tampon, taille);
}

ssize_t ecrire(int descripteur, const void *octets, size_t taille) {
    return write(descripteur, octets, taille);
}

int examiner(int descripteur, struct stat *etat) {
    return fstat(descripteur, etat);
}

int examinerChemin(const char *chemin, struct stat *etat) {
    return stat(chemin, etat);
}

int examinerLien(const char *chemin, struct stat *etat) {
    return lstat(chemin, etat);
}

bool cheminReel(const char *chemin, std::string *reel) {
    // Given no buffer, realpath allocates one of the right size, which must be freed once copied;
    // on failure there is none, and reel is left as it was.
    char *nom = realpath(chemin, nullptr);
    if (nom == nullptr) {
        return false;
    }
    *reel = nom;
    free(nom);
    return true;
}

int reglerDrapeaux(int descripteur, int drapeaux) {
    return fcntl(descripteur, F_SETFL, drapeaux);
}

int synchroniser(int descripteur) {
    return fsync(descripteur);
}

int fermer(int descripteur) {
    return close(descripteur);
}

int creerTube(int descripteurs[2], int drapeaux) {
    return pipe2(descripteurs, drapeaux);
}

pid_t bifurquer() {
    return fork();
}

int guetter(pollfd *attentes, nfds_t nombre) {
    // poll skips negative descriptors, so ecouter can leave ended workers in the array with a tube
    // of -1.
    return poll(attentes, nombre, -1);
}

int dupliquer(int ancien, int nouveau) {
    return dup2(ancien, nouveau);
}

pid_t attendreFin(pid_t pid, int *etat) {
    return waitpid(pid, etat, 0);
}

int suivreParent(int signal) {
    // A parent that ended before this call sends nothing, hence the check of parent() that follows
    // in preparerTravailleur.
    return prctl(PR_SET_PDEATHSIG, signal);
}

pid_t parent() {
    return getppid();
}

int creerFil(pthread_t *fil, void *(*fonction)(void *), void *argument) {
    return pthread_create(fil, nullptr, fonction, argument);
}

int processeurs() {
    cpu_set_t ensemble;
    // Emptied first since the next call's result is not looked at: on failure the count is 0,
    // which nombreDeTravailleurs raises to 1.
    CPU_ZERO(&ensemble);
    sched_getaffinity(0, sizeof ensemble, &ensemble);
    return CPU_COUNT(&ensemble);
}

int renommer(const char *ancien, const char *nouveau) {
    return rename(ancien, nouveau);
}

int supprimer(const char *chemin) {
    return unlink(chemin);
}

int lier(const char *ancien, const char *nouveau) {
    // Unlike rename, link never replaces an existing nouveau: it fails with EEXIST.
    return link(ancien, nouveau);
}

int creerDossier(const char *chemin, mode_t mode) {
    return mkdir(chemin, mode);
}

} // namespace systeme
