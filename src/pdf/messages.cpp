// The program's messages on standard error, in French whatever the locale,
// each naming the program first, as the usual tools do. The texts of the
// error numbers are the French ones of the C library, written here since
// the program never changes its locale.
#include "pdf/pdf.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

void signaler(const std::string &texte) {
    fprintf(stderr, "facture-pdf: %s\n", texte.c_str());
}

void signalerFichier(const std::string &fichier, const std::string &texte) {
    signaler(fichier + ": " + texte);
}

namespace {
struct TexteErreur {
    int erreur;
    const char *texte;
};

constexpr TexteErreur TEXTES_ERREUR[] = {
    {EPERM, "Opération non permise"},
    {ENOENT, "Aucun fichier ou dossier de ce type"},
    {EIO, "Erreur d'entrée/sortie"},
    {EACCES, "Permission non accordée"},
    {EBUSY, "Périphérique ou ressource occupé"},
    {EEXIST, "Le fichier existe"},
    {EXDEV, "Lien croisé de périphéries"},
    {ENOTDIR, "N'est pas un dossier"},
    {EISDIR, "est un dossier"},
    {EINVAL, "Argument invalide"},
    {EMFILE, "Trop de fichiers ouverts"},
    {EFBIG, "Fichier trop volumineux"},
    {ENOSPC, "Aucun espace disponible sur le périphérique"},
    {EROFS, "Système de fichiers accessible en lecture seulement"},
    {EPIPE, "Relais brisé (pipe)"},
    {ENAMETOOLONG, "Nom de fichier trop long"},
    {ELOOP, "Trop de niveaux de liens symboliques"},
    {EDQUOT, "Quota d'espace disque dépassé"},
    {ENOMEM, "Impossible d'allouer de la mémoire"},
    {ESTALE, "Descripteur de fichier NFS obsolète"},
};
} // namespace

std::string texteErreur(int erreur) {
    for (const TexteErreur &connu : TEXTES_ERREUR) {
        if (connu.erreur == erreur) {
            return connu.texte;
        }
    }
    const char *nom = strerrorname_np(erreur);
    return std::string("Erreur système ") + (nom != nullptr ? nom : std::to_string(erreur));
}
