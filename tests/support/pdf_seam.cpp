// facture-pdf's fallible calls in its test build (facture-pdf_essai): each
// is the library's, except those the environment picks, which fail.
//   FACTURE_PDF_ESSAI_ECHEC=appel:rang:nombre[,appel:rang:nombre...]  the
//       rang-th (1-based) call of that seam function fails: with errno
//       nombre for a system call, e.g. "synchroniser:1:5"; for etatDessin
//       and finirPdf, nombre is the cairo status given; for creerFil, the
//       error number returned; ajouterPolice ignores it, and so does
//       parent, which then gives 1, as for a parent already gone;
//   FACTURE_PDF_ESSAI_SIGNAL=N  the first write writes half its bytes, then
//       the process gets signal N, as a run killed in mid-write;
//   FACTURE_PDF_ESSAI_PROCESSEURS=N  the processors the process may run on
//       (1 when it is not set), so that the workers a call starts by
//       default do not depend on the machine.
#include "companion/system.hpp"
#include "pdf/typesetting.hpp"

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

namespace {

struct Panne {
    std::string appel;
    int rang;
    int nombre;
    int vus; // the calls of appel seen so far
};

std::vector<Panne> pannesChoisies() {
    std::vector<Panne> pannes;
    const char *choix = getenv("FACTURE_PDF_ESSAI_ECHEC");
    for (const char *reste = choix; reste != nullptr && *reste != '\0';) {
        char appel[32];
        int rang = 0;
        int nombre = 0;
        if (sscanf(reste, "%31[^:]:%d:%d", appel, &rang, &nombre) == 3) {
            pannes.push_back({appel, rang, nombre, 0});
        }
        reste = strchr(reste, ',');
        reste = reste != nullptr ? reste + 1 : nullptr;
    }
    return pannes;
}

// The number of a failure chosen for this call of appel, or nothing.
const Panne *panneDe(const char *appel) {
    static std::vector<Panne> pannes = pannesChoisies();
    const Panne *choisie = nullptr;
    for (Panne &panne : pannes) {
        if (panne.appel == appel && ++panne.vus == panne.rang) {
            choisie = &panne;
        }
    }
    return choisie;
}

// Whether this call of appel is one to fail; sets errno.
bool enEchec(const char *appel) {
    const Panne *panne = panneDe(appel);
    if (panne != nullptr) {
        errno = panne->nombre;
    }
    return panne != nullptr;
}

void tuerEnEcrivant(int descripteur, const void *octets, size_t taille) {
    const char *signal = getenv("FACTURE_PDF_ESSAI_SIGNAL");
    if (signal != nullptr) {
        (void)!write(descripteur, octets, taille / 2);
        raise(atoi(signal));
    }
}

} // namespace

namespace systeme {

int ouvrir(const char *chemin, int drapeaux, mode_t mode) {
    return enEchec("ouvrir") ? -1 : open(chemin, drapeaux, mode);
}

ssize_t lire(int descripteur, void *tampon, size_t taille) {
    return enEchec("lire") ? -1 : read(descripteur, tampon, taille);
}

ssize_t ecrire(int descripteur, const void *octets, size_t taille) {
    if (enEchec("ecrire")) {
        return -1;
    }
    tuerEnEcrivant(descripteur, octets, taille);
    return write(descripteur, octets, taille);
}

int examiner(int descripteur, struct stat *etat) {
    return enEchec("examiner") ? -1 : fstat(descripteur, etat);
}

int examinerChemin(const char *chemin, struct stat *etat) {
    return enEchec("examinerChemin") ? -1 : stat(chemin, etat);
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

// Its failure is a parent already gone: the process was given to init.
pid_t parent() {
    return enEchec("parent") ? 1 : getppid();
}

int creerFil(pthread_t *fil, void *(*fonction)(void *), void *argument) {
    return enEchec("creerFil") ? errno : pthread_create(fil, nullptr, fonction, argument);
}

int processeurs() {
    const char *nombre = getenv("FACTURE_PDF_ESSAI_PROCESSEURS");
    return nombre != nullptr ? atoi(nombre) : 1;
}

int renommer(const char *ancien, const char *nouveau) {
    return enEchec("renommer") ? -1 : rename(ancien, nouveau);
}

int supprimer(const char *chemin) {
    return enEchec("supprimer") ? -1 : unlink(chemin);
}

bool ajouterPolice(FcConfig *configuration, const char *fichier) {
    return !enEchec("ajouterPolice") &&
           FcConfigAppFontAddFile(configuration, reinterpret_cast<const FcChar8 *>(fichier)) ==
               FcTrue;
}

cairo_status_t etatDessin(cairo_t *page) {
    const Panne *panne = panneDe("etatDessin");
    return panne != nullptr ? static_cast<cairo_status_t>(panne->nombre) : cairo_status(page);
}

// The surface is finished whatever the outcome, as cairo does.
cairo_status_t finirPdf(cairo_surface_t *surface) {
    cairo_surface_finish(surface);
    const Panne *panne = panneDe("finirPdf");
    return panne != nullptr ? static_cast<cairo_status_t>(panne->nombre)
                            : cairo_surface_status(surface);
}

} // namespace systeme
