// Writing an output (a PDF, an e-invoice) so that its name only ever holds
// a whole one: the bytes go
// into a temporary file of the same folder, every write checked (a full
// disk, a file size limit), then synced and closed, and only then renamed
// over the PDF's name. The folder is synced last, as facture syncs its
// own, on a best-effort basis: the PDF is already whole on stable storage.
// Whatever fails, the temporary file is removed.
//
// What the output's name leads to is judged first, by what it is and not
// by how it is named:
// - the invoice the PDF is made from, whatever name leads to it (the same
//   name spelled otherwise, a hard link, a symbolic link), is refused: the
//   firm's record is never replaced by its PDF;
// - a folder is refused;
// - a character device or a named pipe (a terminal, /dev/null, a pipe that
//   lp reads) is written in place: a rename would put a regular file where
//   the device or the pipe was, and, run as root, -o /dev/null would take
//   /dev/null from the whole machine. A block device or a socket is
//   refused for the same reason;
// - a symbolic link is never replaced. One that leads to a device or a
//   pipe (/dev/stdout, a /proc link to an open pipe or terminal) is written
//   through as the device itself is. For one that leads to a regular file,
//   that file is replaced as any other is, under its own name, and the
//   link stays. One that leads nowhere is refused rather than followed:
//   creating the file it names would write wherever the link's author
//   (in a shared folder, another user) chose, which is why cp refuses a
//   dangling destination too. For the same reason a link is followed only
//   when it is the caller's own or root's (/dev/stdout): one that another
//   user left in a shared folder, under the PDF's name, would otherwise
//   have the caller, root perhaps, replace any file that user chose, as
//   the kernel's protected_symlinks keeps links from doing in a sticky
//   folder.
#include "companion/companion.hpp"
#include "companion/system.hpp"
#include "companion/temporary_file.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::string dossierDe(const std::string &chemin) {
    const std::filesystem::path dossier = std::filesystem::path(chemin).parent_path();
    return dossier.empty() ? "." : dossier.string();
}

// Writes, syncs when asked and closes the file: empty, or what failed.
std::string remplir(int descripteur, const std::string &octets, bool synchronise) {
    std::string echec;
    if (const int erreur = ecrireTout(descripteur, octets); erreur != 0) {
        echec = "écriture impossible (" + texteErreur(erreur) + ")";
    } else if (synchronise && systeme::synchroniser(descripteur) != 0) {
        echec = "synchronisation impossible (" + texteErreur(errno) + ")";
    }
    if (systeme::fermer(descripteur) != 0 && echec.empty()) {
        echec = "fermeture impossible (" + texteErreur(errno) + ")";
    }
    return echec;
}

bool refuser(const std::string &chemin, const std::string &texte) {
    signalerFichier(chemin, texte);
    return false;
}

bool abandonner(const std::string &chemin, const std::string &temporaire,
                const std::string &texte) {
    supprimerTemporaire(temporaire);
    return refuser(chemin, texte);
}

bool memeFichier(const struct stat &un, const struct stat &autre) {
    return un.st_dev == autre.st_dev && un.st_ino == autre.st_ino;
}

std::string texteFactureLue() {
    return "est la facture « " + surUneLigne(fichierLu().chemin) + " » elle-même";
}

// A device or a pipe holds no copy to sync. A pipe that nobody reads yet
// is refused rather than waited on: it is opened without blocking, which
// is then turned off so that a full pipe is waited on like any other.
bool ecrireEnPlace(const std::string &chemin, const struct stat &etat, const std::string &octets) {
    if (!S_ISCHR(etat.st_mode) && !S_ISFIFO(etat.st_mode)) {
        return refuser(chemin, "n'est ni un fichier ordinaire, ni un périphérique caractère, ni "
                               "un tube : il n'est pas remplacé");
    }
    const int descripteur =
        systeme::ouvrir(chemin.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0);
    if (descripteur < 0) {
        // ENXIO says that a pipe has no reader, but of a device that it is
        // not there (/dev/tty without a controlling terminal).
        return refuser(chemin, errno == ENXIO && S_ISFIFO(etat.st_mode)
                                   ? std::string("aucun programme ne lit ce tube")
                                   : "ouverture impossible (" + texteErreur(errno) + ")");
    }
    // Should this fail, a full pipe gives EAGAIN, which the write reports.
    systeme::reglerDrapeaux(descripteur, O_WRONLY);
    if (const std::string echec = remplir(descripteur, octets, false); !echec.empty()) {
        return refuser(chemin, echec);
    }
    return true;
}

// Puts the PDF in place of the regular file cible: the output's own name,
// or the name of the file its link leads to. The messages name the output
// as it was given.
bool remplacerFichier(const std::string &chemin, const std::string &cible,
                      const std::string &octets) {
    const std::string dossier = dossierDe(cible);
    std::string temporaire;
    const int descripteur = creerTemporaire(dossier, &temporaire);
    if (descripteur < 0) {
        return refuser(chemin, "création impossible dans le dossier « " + surUneLigne(dossier) +
                                   " » (" + texteErreur(errno) + ")");
    }
    if (const std::string echec = remplir(descripteur, octets, true); !echec.empty()) {
        return abandonner(chemin, temporaire, echec);
    }
    if (systeme::renommer(temporaire.c_str(), cible.c_str()) != 0) {
        return abandonner(chemin, temporaire,
                          "mise en place impossible (" + texteErreur(errno) + ")");
    }
    oublierTemporaire();
    synchroniserDossier(dossier);
    return true;
}

std::string texteLien(int erreur) {
    if (erreur == ENOENT) {
        return "lien qui ne mène à aucun fichier : il n'est ni suivi ni remplacé";
    }
    return "lien impossible à suivre (" + texteErreur(erreur) + ") : il n'est pas remplacé";
}

constexpr char SANS_NOM[] = "mène à un fichier qui n'a pas de nom où le remplacer : il n'est pas "
                            "remplacé";

// The link chemin leads to the regular file etat: that file is replaced
// under the name realpath gives it, once that name is seen to lead to the
// very same file. A /proc link to an open file (/dev/stdout) gives the
// name the kernel keeps for it; a file deleted since has no name left
// (the kernel's ends in " (deleted)"), and a name that leads elsewhere
// now is not its name.
bool remplacerCible(const std::string &chemin, const struct stat &etat, const std::string &octets) {
    std::string cible;
    struct stat etatCible {};
    if (!systeme::cheminReel(chemin.c_str(), &cible) ||
        systeme::examinerChemin(cible.c_str(), &etatCible) != 0) {
        return refuser(chemin, errno == ENOENT ? SANS_NOM : texteLien(errno));
    }
    if (!memeFichier(etatCible, etat)) {
        return refuser(chemin, SANS_NOM);
    }
    return remplacerFichier(chemin, cible, octets);
}

// The output exists as etat, what its name leads to; lien when that name
// is a symbolic link.
bool ecrireSurExistant(const std::string &chemin, const struct stat &etat, bool lien,
                       const std::string &octets) {
    if (memeFichier(etat, fichierLu().etat)) {
        return refuser(chemin, texteFactureLue() + " : elle n'est pas remplacée par son " +
                                   std::string(NOM_SORTIE));
    }
    if (S_ISDIR(etat.st_mode)) {
        return refuser(chemin, "est un dossier, pas un " + std::string(NOM_SORTIE) +
                                   " : il n'est pas remplacé");
    }
    if (!S_ISREG(etat.st_mode)) {
        return ecrireEnPlace(chemin, etat, octets);
    }
    return lien ? remplacerCible(chemin, etat, octets) : remplacerFichier(chemin, chemin, octets);
}

// A link the caller may follow: its own, or root's.
bool lienDeConfiance(const struct stat &lien) {
    const uid_t confiance[] = {0, geteuid()};
    return std::find(std::begin(confiance), std::end(confiance), lien.st_uid) !=
           std::end(confiance);
}

} // namespace

// Best effort, as facture syncs its own folder: the file is already whole
// on stable storage, and a file system that cannot sync a folder (sshfs
// may answer ENOSYS or EINVAL) gives the name the durability it has.
void synchroniserDossier(const std::string &dossier) {
    const int descripteur = systeme::ouvrir(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descripteur >= 0) {
        systeme::synchroniser(descripteur);
        systeme::fermer(descripteur);
    }
}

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

// A name under which nothing is found is the PDF's to take; should it not
// be looked at for another reason, the creation or the rename gives it.
bool enregistrerSortie(const std::string &chemin, const std::string &octets) {
    struct stat etat {};
    if (systeme::examinerLien(chemin.c_str(), &etat) != 0) {
        return remplacerFichier(chemin, chemin, octets);
    }
    const bool lien = S_ISLNK(etat.st_mode);
    if (lien && !lienDeConfiance(etat)) {
        return refuser(chemin, "lien d'un autre utilisateur : il n'est ni suivi ni remplacé");
    }
    if (lien && systeme::examinerChemin(chemin.c_str(), &etat) != 0) {
        return refuser(chemin, texteLien(errno));
    }
    return ecrireSurExistant(chemin, etat, lien, octets);
}

// Standard output open on the invoice itself (-o - >>FICHIER) would get
// the PDF appended to the record.
bool envoyerSortie(const std::string &octets) {
    struct stat etat {};
    if (systeme::examiner(STDOUT_FILENO, &etat) == 0 && memeFichier(etat, fichierLu().etat)) {
        signaler("sortie standard : " + texteFactureLue() + " : le " + std::string(NOM_SORTIE) +
                 " n'y est pas écrit");
        return false;
    }
    if (const int erreur = ecrireTout(STDOUT_FILENO, octets); erreur != 0) {
        signaler("sortie standard : écriture impossible (" + texteErreur(erreur) + ")");
        return false;
    }
    return true;
}
