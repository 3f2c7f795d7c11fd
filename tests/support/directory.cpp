/*
 * Builds directory trees from lists of Entree records, reads a tree back into the same records,
 * and reports how two such lists differ. preparerDossier goes from records to disk. inventorier
 * goes the other way, depth first, then sorts by name, because directory iteration has no set
 * order. ecartDossier joins the two sides: kinds and names first, then the contents of entries
 * present on both. The two classes at the end tie a temporary directory, and the process's working
 * directory, to the life of an object.
 */
#include "support/directory.hpp"

#include "support/bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An empty TMPDIR counts as unset; taken as it is, it would put the directories at the file
// system's root.
std::string racineTemporaire() {
    const char *tmpdir = std::getenv("TMPDIR");
    return (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
}

// The x in the mode makes fopen fail on a name that exists, so an entry listed twice throws
// instead of overwriting the first.
void creerFichier(const std::string &chemin, const std::string &contenu) {
    FILE *flux = std::fopen(chemin.c_str(), "wbx");
    if (flux == nullptr) {
        echecSysteme("create " + chemin);
    }
    const bool ecrit = std::fwrite(contenu.data(), 1, contenu.size(), flux) == contenu.size();
    // fclose comes first in the test so that the stream is closed even after a short write. Its
    // result counts because buffered bytes may only reach the file there.
    if (std::fclose(flux) != 0 || !ecrit) {
        echecSysteme("write " + chemin);
    }
}

void creerEntree(const std::string &dossier, const Entree &entree) {
    const std::string chemin = dossier + "/" + entree.nom;
    switch (entree.genre) {
    case GenreEntree::Fichier:
        creerFichier(chemin, entree.contenu);
        return;
    case GenreEntree::Dossier:
        if (mkdir(chemin.c_str(), 0755) != 0) {
            echecSysteme("mkdir " + chemin);
        }
        return;
    case GenreEntree::Fifo:
        if (mkfifo(chemin.c_str(), 0644) != 0) {
            echecSysteme("mkfifo " + chemin);
        }
        return;
    case GenreEntree::Lien:
        if (symlink(entree.contenu.c_str(), chemin.c_str()) != 0) {
            echecSysteme("symlink " + chemin);
        }
        return;
    case GenreEntree::Autre:
        break;
    }
    // Reached for Autre, which has no recipe: such an entry can be found in a directory but not
    // prepared.
    throw std::runtime_error("cannot prepare an entry of unknown kind: " + chemin);
}

// symlink_status describes a link itself, not its target. With status, a link to a directory would
// come back as a directory, and inventorierSous would walk through it, without end if it led back
// up. A FIFO is told by its type alone, since opening one to read would block until a writer came.
Entree decrireTrouvee(const fs::directory_entry &trouvee, const std::string &nom) {
    switch (trouvee.symlink_status().type()) {
    case fs::file_type::regular:
        return fichier(nom, lireFichier(trouvee.path()));
    case fs::file_type::directory:
        return dossier(nom);
    case fs::file_type::fifo:
        return fifo(nom);
    case fs::file_type::symlink:
        return lien(nom, fs::read_symlink(trouvee.path()).string());
    default:
        return {nom, GenreEntree::Autre, ""};
    }
}

// The prefix carries the path from the top directory: the entry f of subdirectory d is met with
// prefix "d/" and recorded as "d/f", the form creerEntree takes.
void inventorierSous(const fs::path &dossier, const std::string &prefixe,
                     std::vector<Entree> &trouvees) {
    for (const fs::directory_entry &trouvee : fs::directory_iterator(dossier)) {
        const std::string nom = prefixe + trouvee.path().filename().string();
        trouvees.push_back(decrireTrouvee(trouvee, nom));
        if (trouvees.back().genre == GenreEntree::Dossier) {
            inventorierSous(trouvee.path(), nom + "/", trouvees);
        }
    }
}

// Names compare byte by byte on the whole relative path, so a directory comes before what it
// holds, though not always right before: "d", "d-1", "d/f", as '-' sorts below '/'.
void trierParNom(std::vector<Entree> &entrees) {
    std::sort(entrees.begin(), entrees.end(),
              [](const Entree &a, const Entree &b) { return a.nom < b.nom; });
}

char lettreGenre(GenreEntree genre) {
    switch (genre) {
    case GenreEntree::Fichier:
        return 'f';
    case GenreEntree::Dossier:
        return 'd';
    case GenreEntree::Fifo:
        return 'p';
    case GenreEntree::Lien:
        return 'l';
    case GenreEntree::Autre:
        break;
    }
    return '?';
}

// False, leaving contenu empty, when the file cannot be opened or read to
// its end. Plain read(2), not a stream: a file of /proc whose process ends
// between the open and the read fails that read with ESRCH, which a file
// stream turns into an exception.
bool lireDans(const std::string &chemin, std::string *contenu) {
    // Nothing clears contenu when the open fails, so the promise of an empty result needs a string
    // that was empty on entry, as both callers pass.
    const int fd = open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char tampon[4096];
    for (;;) {
        const ssize_t lus = read(fd, tampon, sizeof tampon);
        if (lus > 0) {
            // One read may return fewer bytes than asked for, so the loop goes on until a read
            // gives 0, the end of the file.
            contenu->append(tampon, static_cast<size_t>(lus));
        } else if (lus == 0 || errno != EINTR) {
            // errno has a meaning only after a negative result, hence the test for 0 before it. An
            // interrupted read (EINTR) matches neither branch and is tried again.
            close(fd);
            if (lus < 0) {
                contenu->clear();
            }
            return lus == 0;
        }
    }
}

// The kinds and names of the entries, on one line.
std::string nommer(const std::vector<Entree> &entrees) {
    std::string texte;
    for (const Entree &entree : entrees) {
        texte += (texte.empty() ? "" : ", ") + std::string(1, lettreGenre(entree.genre)) + " " +
                 echapper(entree.nom);
    }
    return texte.empty() ? "(none)" : texte;
}

// For each entry found with the kind and name of an expected one, what
// differs in its contents.
std::string ecartsDeContenu(const std::vector<Entree> &attendues,
                            const std::vector<Entree> &trouvees) {
    std::string ecarts;
    for (const Entree &attendue : attendues) {
        // Kind and name must both match. An entry missing on one side, or of another kind there,
        // is skipped here because ecartDossier already reports it through nommer.
        const auto trouvee =
            std::find_if(trouvees.begin(), trouvees.end(), [&](const Entree &entree) {
                return entree.nom == attendue.nom && entree.genre == attendue.genre;
            });
        if (trouvee == trouvees.end()) {
            continue;
        }
        if (const std::string ecart = ecartOctets(attendue.contenu, trouvee->contenu);
            !ecart.empty()) {
            ecarts += (attendue.genre == GenreEntree::Lien ? "link " : "file ") +
                      echapper(attendue.nom) + ": " + ecart + "\n";
        }
    }
    return ecarts;
}

// Runs from a destructor, hence the overload that reports through an error_code instead of
// throwing. Any other failure to remove is dropped as well.
void supprimerArborescence(const std::string &chemin) {
    std::error_code ignoree; // a tree already gone is fine
    fs::remove_all(chemin, ignoree);
}

} // namespace

// Call it straight after the call that failed: another library call in between may change errno.
void echecSysteme(const std::string &quoi) {
    throw std::runtime_error(quoi + ": " + std::strerror(errno));
}

std::string lireFichier(const std::string &chemin) {
    std::string contenu;
    if (!lireDans(chemin, &contenu)) {
        throw std::runtime_error("cannot read " + chemin);
    }
    return contenu;
}

std::string lireFichierOuVide(const std::string &chemin) {
    std::string contenu;
    // The result can be ignored because lireDans clears what it had read when a later read fails:
    // the caller gets the whole contents or nothing.
    lireDans(chemin, &contenu);
    return contenu;
}

// ---- Entries ------------------------------------------------------------

Entree fichier(std::string nom, std::string contenu) {
    return {std::move(nom), GenreEntree::Fichier, std::move(contenu)};
}

Entree dossier(std::string nom) {
    return {std::move(nom), GenreEntree::Dossier, ""};
}

Entree fifo(std::string nom) {
    return {std::move(nom), GenreEntree::Fifo, ""};
}

Entree lien(std::string nom, std::string cible) {
    return {std::move(nom), GenreEntree::Lien, std::move(cible)};
}

void preparerDossier(const std::string &dossier, const std::vector<Entree> &entrees) {
    for (const Entree &entree : entrees) {
        creerEntree(dossier, entree);
    }
}

std::vector<Entree> inventorier(const std::string &dossier) {
    std::vector<Entree> trouvees;
    inventorierSous(dossier, "", trouvees);
    trierParNom(trouvees);
    return trouvees;
}

// The list is taken by value, so sorting it leaves the caller's order alone. Two lists of the same
// entries in different orders thus give the same text.
std::string decrire(std::vector<Entree> entrees) {
    trierParNom(entrees);
    std::string texte;
    for (const Entree &entree : entrees) {
        texte += lettreGenre(entree.genre);
        texte += ' ';
        texte += echapper(entree.nom);
        if (entree.genre == GenreEntree::Fichier || entree.genre == GenreEntree::Lien) {
            texte += ' ';
            texte += echapper(entree.contenu);
        }
        texte += '\n';
    }
    return texte;
}

// Sorting a copy of the expected entries lets the caller list them in any order, since inventorier
// sorts its own. A directory found where a file was expected shows up in the first part only,
// while a file with other bytes shows up in the second only.
std::string ecartDossier(const std::string &dossier, const std::vector<Entree> &attendues) {
    std::vector<Entree> tries = attendues;
    trierParNom(tries);
    const std::vector<Entree> trouvees = inventorier(dossier);
    std::string ecart;
    if (nommer(tries) != nommer(trouvees)) {
        ecart += "entries differ\n  expected: " + nommer(tries) +
                 "\n  actual:   " + nommer(trouvees) + "\n";
    }
    ecart += ecartsDeContenu(tries, trouvees);
    return ecart.empty() ? "" : "in " + dossier + ", " + ecart;
}

// ---- Temporary directories ----------------------------------------------

DossierTemporaire::DossierTemporaire() {
    // mkdtemp needs the six X at the end and writes the chosen name over them, so it gets the
    // string's own writable buffer.
    std::string modele = racineTemporaire() + "/facture-essai-XXXXXX";
    if (mkdtemp(modele.data()) == nullptr) {
        echecSysteme("mkdtemp " + modele);
    }
    chemin_ = modele;
}

// An empty path marks an object whose directory was moved to another, which now has the task of
// removing it.
DossierTemporaire::~DossierTemporaire() {
    if (!chemin_.empty()) {
        supprimerArborescence(chemin_);
    }
}

DossierTemporaire::DossierTemporaire(DossierTemporaire &&autre) noexcept
    : chemin_(std::move(autre.chemin_)) {
    // A moved-from string may hold anything, so it is cleared explicitly; otherwise this object's
    // destructor could remove the tree its new owner still uses.
    autre.chemin_.clear();
}

// The members are complete before the body runs, so the old directory is recorded before chdir. If
// chdir fails, the destructor of dossier_ still removes the new directory.
DossierCourant::DossierCourant() : ancien_(fs::current_path().string()) {
    if (chdir(dossier_.chemin().c_str()) != 0) {
        echecSysteme("chdir " + dossier_.chemin());
    }
}

// This body runs before the members are destroyed, so the process has left the directory by the
// time dossier_ removes it.
DossierCourant::~DossierCourant() {
    if (chdir(ancien_.c_str()) != 0) {
        std::perror(ancien_.c_str()); // a destructor cannot throw; the tests after it will fail
    }
}

std::vector<std::string> nomsDe(const std::vector<Entree> &entrees) {
    std::vector<std::string> noms;
    noms.reserve(entrees.size());
    for (const Entree &entree : entrees) {
        noms.push_back(entree.nom);
    }
    return noms;
}
