// Reading a saved invoice without ever hanging or crashing, whatever the
// entry is: the file is opened without waiting (a FIFO with no writer
// opens at once), without becoming a controlling terminal, and is then
// read only if it is a regular file of a size an invoice can have. The
// largest invoice facture writes is under 2 KiB: the cap leaves room and
// keeps a huge file from being read into memory.
#include "companion/companion.hpp"
#include "companion/system.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr size_t TAILLE_MAXIMALE = size_t{64} * 1024;

FichierLu dernierLu;

bool refuser(const std::string &chemin, const std::string &texte) {
    signalerFichier(chemin, texte);
    return false;
}

// Why an entry that opened is not to be read, or empty when it is.
std::string texteGenre(const struct stat &etat) {
    if (S_ISDIR(etat.st_mode)) {
        return "est un dossier, pas une facture";
    }
    if (!S_ISREG(etat.st_mode)) {
        return "n'est pas un fichier ordinaire (tube, périphérique ou socket)";
    }
    if (etat.st_size == 0) {
        return "fichier vide : la facture n'a pas été enregistrée";
    }
    if (static_cast<size_t>(etat.st_size) > TAILLE_MAXIMALE) {
        return "fichier trop grand pour une facture (" + std::to_string(etat.st_size) + " octets)";
    }
    return {};
}

// The bytes of the file, or a message. The file is known from then on as
// the one read.
bool lireOctets(const std::string &chemin, int descripteur, std::string *octets) {
    struct stat etat;
    if (systeme::examiner(descripteur, &etat) != 0) {
        return refuser(chemin, "état illisible (" + texteErreur(errno) + ")");
    }
    dernierLu = {chemin, etat};
    if (const std::string texte = texteGenre(etat); !texte.empty()) {
        return refuser(chemin, texte);
    }
    int erreur = 0;
    if (!lireAuPlus(descripteur, TAILLE_MAXIMALE, static_cast<size_t>(etat.st_size), octets,
                    &erreur)) {
        return refuser(chemin, "lecture impossible (" + texteErreur(erreur) + ")");
    }
    return true;
}

} // namespace

std::string texteOuverture(int erreur) {
    if (erreur == ENOENT) {
        return "fichier introuvable";
    }
    if (erreur == EACCES) {
        return "lecture non permise (Permission non accordée)";
    }
    return "ouverture impossible (" + texteErreur(erreur) + ")";
}

// A file grown since fstat is read cut at the cap, and its reader refuses
// what it cannot be. The buffer starts one byte past the size fstat gave
// (a file of that size then ends at the next read, one at the cap is read
// in one), and doubles only for a file that grows: a buffer as large as
// the cap for each file (zeroed, up to 1 MiB for a ledger entry) would
// cost more than reading it.
bool lireAuPlus(int descripteur, size_t plafond, size_t attendus, std::string *octets,
                int *erreur) {
    octets->assign(std::min(plafond, attendus + 1), '\0');
    size_t lus = 0;
    while (lus < plafond) {
        if (lus == octets->size()) {
            octets->resize(std::min(plafond, 2 * lus));
        }
        const ssize_t n = systeme::lire(descripteur, octets->data() + lus, octets->size() - lus);
        if (n == 0) {
            break;
        }
        if (n < 0 && errno != EINTR) {
            *erreur = errno;
            return false;
        }
        lus += n > 0 ? static_cast<size_t>(n) : 0;
    }
    octets->resize(lus);
    return true;
}

bool lireFichierOrdinaire(const std::string &chemin, size_t plafond, std::string *octets,
                          bool *absent) {
    const int descripteur =
        systeme::ouvrir(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    *absent = descripteur < 0 && errno == ENOENT;
    if (descripteur < 0) {
        if (!*absent) {
            refuser(chemin, texteOuverture(errno));
        }
        return false;
    }
    struct stat etat;
    std::string texte;
    int erreur = 0;
    if (systeme::examiner(descripteur, &etat) != 0) {
        texte = "état illisible (" + texteErreur(errno) + ")";
    } else if (!S_ISREG(etat.st_mode)) {
        texte = "n'est pas un fichier ordinaire";
    } else if (static_cast<size_t>(etat.st_size) > plafond) {
        texte = "fichier trop grand (" + std::to_string(etat.st_size) + " octets)";
    } else if (!lireAuPlus(descripteur, plafond, static_cast<size_t>(etat.st_size), octets,
                           &erreur)) {
        texte = "lecture impossible (" + texteErreur(erreur) + ")";
    }
    systeme::fermer(descripteur);
    if (!texte.empty()) {
        return refuser(chemin, texte);
    }
    return true;
}

bool lireFichierFacture(const std::string &chemin, FactureLue *facture) {
    const int descripteur =
        systeme::ouvrir(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (descripteur < 0) {
        return refuser(chemin, texteOuverture(errno));
    }
    std::string octets;
    const bool lu = lireOctets(chemin, descripteur, &octets);
    systeme::fermer(descripteur);
    if (!lu) {
        return false;
    }
    if (const std::optional<ErreurLecture> erreur = lireFacture(octets, facture)) {
        signaler(surUneLigne(chemin) + ":" + std::to_string(erreur->ligne) + ": " +
                 erreur->message);
        return false;
    }
    return true;
}

const FichierLu &fichierLu() {
    return dernierLu;
}
