// Writing a PDF so that its name only ever holds a whole one: the bytes go
// into a temporary file of the same folder, every write checked (a full
// disk, a file size limit), then synced and closed, and only then renamed
// over the PDF's name. The folder is synced last, as facture syncs its
// own, on a best-effort basis: the PDF is already whole on stable storage.
// Whatever fails, the temporary file is removed.
//
// An output that already exists as a character device or a named pipe (a
// terminal, /dev/null, a pipe that lp reads) is written in place instead:
// a rename would put a regular file where the device or the pipe was, and,
// run as root, -o /dev/null would take /dev/null from the whole machine.
// A block device or a socket is refused for the same reason.
#include "pdf/pdf.hpp"
#include "pdf/system.hpp"
#include "pdf/temporary_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// 0, or the errno of the write that failed. EINTR is retried.
int ecrireTout(int descripteur, const std::string &octets) {
    size_t ecrits = 0;
    while (ecrits < octets.size()) {
        const ssize_t n =
            systeme::ecrire(descripteur, octets.data() + ecrits, octets.size() - ecrits);
        if (n < 0 && errno != EINTR) {
            return errno;
        }
        ecrits += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return 0;
}

std::string dossierDe(const std::string &chemin) {
    const std::filesystem::path dossier = std::filesystem::path(chemin).parent_path();
    return dossier.empty() ? "." : dossier.string();
}

void synchroniserDossier(const std::string &dossier) {
    const int descripteur = systeme::ouvrir(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descripteur >= 0) {
        systeme::synchroniser(descripteur);
        systeme::fermer(descripteur);
    }
}

// Writes, syncs when asked and closes the file: empty, or what failed.
std::string remplir(int descripteur, const std::string &pdf, bool synchronise) {
    std::string echec;
    if (const int erreur = ecrireTout(descripteur, pdf); erreur != 0) {
        echec = "écriture impossible (" + texteErreur(erreur) + ")";
    } else if (synchronise && systeme::synchroniser(descripteur) != 0) {
        echec = "synchronisation impossible (" + texteErreur(errno) + ")";
    }
    if (systeme::fermer(descripteur) != 0 && echec.empty()) {
        echec = "fermeture impossible (" + texteErreur(errno) + ")";
    }
    return echec;
}

bool abandonner(const std::string &chemin, const std::string &temporaire,
                const std::string &texte) {
    supprimerTemporaire(temporaire);
    signalerFichier(chemin, texte);
    return false;
}

// A device or a pipe holds no copy to sync. A pipe that nobody reads yet
// is refused rather than waited on: it is opened without blocking, which
// is then turned off so that a full pipe is waited on like any other.
bool ecrireEnPlace(const std::string &chemin, const struct stat &etat, const std::string &pdf) {
    if (!S_ISCHR(etat.st_mode) && !S_ISFIFO(etat.st_mode)) {
        signalerFichier(chemin, "n'est ni un fichier ordinaire, ni un périphérique caractère, ni "
                                "un tube : il n'est pas remplacé");
        return false;
    }
    const int descripteur =
        systeme::ouvrir(chemin.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0);
    if (descripteur < 0) {
        signalerFichier(chemin, errno == ENXIO
                                    ? std::string("aucun programme ne lit ce tube")
                                    : "ouverture impossible (" + texteErreur(errno) + ")");
        return false;
    }
    // Should this fail, a full pipe gives EAGAIN, which the write reports.
    systeme::reglerDrapeaux(descripteur, O_WRONLY);
    if (const std::string echec = remplir(descripteur, pdf, false); !echec.empty()) {
        signalerFichier(chemin, echec);
        return false;
    }
    return true;
}

bool remplacerPdf(const std::string &chemin, const std::string &pdf) {
    const std::string dossier = dossierDe(chemin);
    std::string temporaire;
    const int descripteur = creerTemporaire(dossier, &temporaire);
    if (descripteur < 0) {
        signalerFichier(chemin, "création impossible dans le dossier « " + surUneLigne(dossier) +
                                    " » (" + texteErreur(errno) + ")");
        return false;
    }
    if (const std::string echec = remplir(descripteur, pdf, true); !echec.empty()) {
        return abandonner(chemin, temporaire, echec);
    }
    if (systeme::renommer(temporaire.c_str(), chemin.c_str()) != 0) {
        return abandonner(chemin, temporaire,
                          "mise en place impossible (" + texteErreur(errno) + ")");
    }
    oublierTemporaire();
    synchroniserDossier(dossier);
    return true;
}

} // namespace

bool enregistrerPdf(const std::string &chemin, const std::string &pdf) {
    struct stat etat {};
    const bool autreQuUnFichier = systeme::examinerChemin(chemin.c_str(), &etat) == 0 &&
                                  !S_ISREG(etat.st_mode) && !S_ISDIR(etat.st_mode);
    return autreQuUnFichier ? ecrireEnPlace(chemin, etat, pdf) : remplacerPdf(chemin, pdf);
}

bool envoyerPdf(const std::string &pdf) {
    if (const int erreur = ecrireTout(STDOUT_FILENO, pdf); erreur != 0) {
        signaler("sortie standard : écriture impossible (" + texteErreur(erreur) + ")");
        return false;
    }
    return true;
}
