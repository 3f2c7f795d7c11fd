// Writing a PDF so that its name only ever holds a whole one: the bytes go
// into a temporary file of the same folder, every write checked (a full
// disk, a file size limit), then synced and closed, and only then renamed
// over the PDF's name. The folder is synced last, as facture syncs its
// own, on a best-effort basis: the PDF is already whole on stable storage.
// Whatever fails, the temporary file is removed.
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

// Writes, syncs and closes the temporary file: empty, or what failed.
std::string remplir(int descripteur, const std::string &pdf) {
    std::string echec;
    if (const int erreur = ecrireTout(descripteur, pdf); erreur != 0) {
        echec = "écriture impossible (" + texteErreur(erreur) + ")";
    } else if (systeme::synchroniser(descripteur) != 0) {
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

} // namespace

bool enregistrerPdf(const std::string &chemin, const std::string &pdf) {
    const std::string dossier = dossierDe(chemin);
    std::string temporaire;
    const int descripteur = creerTemporaire(dossier, &temporaire);
    if (descripteur < 0) {
        signalerFichier(chemin, "création impossible dans le dossier « " + dossier + " » (" +
                                    texteErreur(errno) + ")");
        return false;
    }
    if (const std::string echec = remplir(descripteur, pdf); !echec.empty()) {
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

bool envoyerPdf(const std::string &pdf) {
    if (const int erreur = ecrireTout(STDOUT_FILENO, pdf); erreur != 0) {
        signaler("sortie standard : écriture impossible (" + texteErreur(erreur) + ")");
        return false;
    }
    return true;
}
