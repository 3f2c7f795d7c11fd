// facture-pdf's fallible calls in its test build: each is the library's,
// except those the injection picks (pdf_seam.hpp), which fail. Nothing
// here reads the environment: an in-process test sets the injection
// itself, and the seam program alone reads it from its environment
// (pdf_seam_program.cpp).
#include "support/pdf_seam.hpp"

#include "companion/system.hpp"
#include "pdf/typesetting.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

InjectionPdf injectionPdf;

bool lirePannes(const char *liste, InjectionPdf *injection) {
    for (const char *reste = liste; *reste != '\0';) {
        char appel[32];
        int rang = 0;
        int nombre = 0;
        int lus = 0;
        if (sscanf(reste, "%31[^:]:%d:%d%n", appel, &rang, &nombre, &lus) != 3) {
            return false;
        }
        injection->pannes.push_back({appel, rang, nombre, 0});
        reste += lus;
        if (*reste != '\0' && *reste++ != ',') {
            return false;
        }
    }
    return true;
}

namespace {

// The number of a failure chosen for this call of appel, or nothing.
const PanneChoisie *panneDe(const char *appel) {
    const PanneChoisie *choisie = nullptr;
    for (PanneChoisie &panne : injectionPdf.pannes) {
        if (panne.appel == appel && (++panne.vus == panne.rang || panne.rang == 0)) {
            choisie = &panne;
        }
    }
    return choisie;
}

// Whether this call of appel is one to fail; sets errno.
bool enEchec(const char *appel) {
    const PanneChoisie *panne = panneDe(appel);
    if (panne != nullptr) {
        errno = panne->nombre;
    }
    return panne != nullptr;
}

// The bytes a read or a write transfers at most when they are cut short,
// as on a FUSE mount with a small max_read or a socket whose send times
// out: a few, fewer than any line of an invoice.
constexpr size_t OCTETS_PAR_APPEL_COURT = 7;

// The calls cut short take 1, 2, ... 7 bytes in turn, a call of a single
// byte first, so that every short length comes.
size_t courte(size_t taille) {
    static size_t appelsCourts = 0;
    return injectionPdf.appelsCourts ? std::min(taille, 1 + appelsCourts++ % OCTETS_PAR_APPEL_COURT)
                                     : taille;
}

void tuerEnEcrivant(int descripteur, const void *octets, size_t taille) {
    if (injectionPdf.signalEnEcrivant != 0) {
        (void)!write(descripteur, octets, taille / 2);
        raise(injectionPdf.signalEnEcrivant);
    }
}

} // namespace

namespace systeme {

int ouvrir(const char *chemin, int drapeaux, mode_t mode) {
    return enEchec("ouvrir") ? -1 : open(chemin, drapeaux, mode);
}

ssize_t lire(int descripteur, void *tampon, size_t taille) {
    return enEchec("lire") ? -1 : read(descripteur, tampon, courte(taille));
}

ssize_t ecrire(int descripteur, const void *octets, size_t taille) {
    if (enEchec("ecrire")) {
        return -1;
    }
    tuerEnEcrivant(descripteur, octets, taille);
    return write(descripteur, octets, courte(taille));
}

int examiner(int descripteur, struct stat *etat) {
    return enEchec("examiner") ? -1 : fstat(descripteur, etat);
}

int examinerChemin(const char *chemin, struct stat *etat) {
    return enEchec("examinerChemin") ? -1 : stat(chemin, etat);
}

int acceder(const char *chemin, int mode) {
    return enEchec("acceder") ? -1 : access(chemin, mode);
}

int examinerLien(const char *chemin, struct stat *etat) {
    return enEchec("examinerLien") ? -1 : lstat(chemin, etat);
}

bool cheminReel(const char *chemin, std::string *reel) {
    char *nom = enEchec("cheminReel") ? nullptr : realpath(chemin, nullptr);
    if (nom == nullptr) {
        return false;
    }
    *reel = nom;
    free(nom);
    return true;
}

int reglerDrapeaux(int descripteur, int drapeaux) {
    return enEchec("reglerDrapeaux") ? -1 : fcntl(descripteur, F_SETFL, drapeaux);
}

int synchroniser(int descripteur) {
    return enEchec("synchroniser") ? -1 : fsync(descripteur);
}

// The descriptor is closed whatever the outcome, as close(2) does.
int fermer(int descripteur) {
    const int ferme = close(descripteur);
    return enEchec("fermer") ? -1 : ferme;
}

int creerTube(int descripteurs[2], int drapeaux) {
    return enEchec("creerTube") ? -1 : pipe2(descripteurs, drapeaux);
}

pid_t bifurquer() {
    return enEchec("bifurquer") ? -1 : fork();
}

int guetter(pollfd *attentes, nfds_t nombre) {
    return enEchec("guetter") ? -1 : poll(attentes, nombre, -1);
}

int dupliquer(int ancien, int nouveau) {
    return enEchec("dupliquer") ? -1 : dup2(ancien, nouveau);
}

pid_t attendreFin(pid_t pid, int *etat) {
    return enEchec("attendreFin") ? -1 : waitpid(pid, etat, 0);
}

int suivreParent(int signal) {
    return enEchec("suivreParent") ? -1 : prctl(PR_SET_PDEATHSIG, signal);
}

// Its failure is a parent already gone: the process was given to init,
// or to the reaper of the number chosen.
pid_t parent() {
    if (enEchec("parent")) {
        return errno != 0 ? errno : 1;
    }
    return getppid();
}

int creerFil(pthread_t *fil, void *(*fonction)(void *), void *argument) {
    return enEchec("creerFil") ? errno : pthread_create(fil, nullptr, fonction, argument);
}

int processeurs() {
    return injectionPdf.processeurs;
}

int renommer(const char *ancien, const char *nouveau) {
    return enEchec("renommer") ? -1 : rename(ancien, nouveau);
}

int supprimer(const char *chemin) {
    return enEchec("supprimer") ? -1 : unlink(chemin);
}

int lier(const char *ancien, const char *nouveau) {
    return enEchec("lier") ? -1 : link(ancien, nouveau);
}

int creerDossier(const char *chemin, mode_t mode) {
    return enEchec("creerDossier") ? -1 : mkdir(chemin, mode);
}

bool ajouterPolice(FcConfig *configuration, const char *fichier) {
    return !enEchec("ajouterPolice") &&
           FcConfigAppFontAddFile(configuration, reinterpret_cast<const FcChar8 *>(fichier)) ==
               FcTrue;
}

cairo_status_t etatDessin(cairo_t *page) {
    const PanneChoisie *panne = panneDe("etatDessin");
    return panne != nullptr ? static_cast<cairo_status_t>(panne->nombre) : cairo_status(page);
}

// The surface is finished whatever the outcome, as cairo does.
cairo_status_t finirPdf(cairo_surface_t *surface) {
    cairo_surface_finish(surface);
    const PanneChoisie *panne = panneDe("finirPdf");
    return panne != nullptr ? static_cast<cairo_status_t>(panne->nombre)
                            : cairo_surface_status(surface);
}

} // namespace systeme
