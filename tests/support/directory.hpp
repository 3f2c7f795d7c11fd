// Temporary directories for the tests, and one vocabulary for
// the entries of a directory: what a test prepares before a run and what
// it finds afterwards are the same records, compared as text.
//
// Temporary directories are made under $TMPDIR, else /tmp. Failures (a
// directory that cannot be made, an entry that cannot be created or read)
// throw std::runtime_error.
#pragma once

#include <string>
#include <vector>

// A system call of the harness failed: throws std::runtime_error naming it
// and errno's text.
[[noreturn]] void echecSysteme(const std::string &quoi);

// A file's bytes; throws when it cannot be read.
std::string lireFichier(const std::string &chemin);

// The same, empty when it cannot be opened or read to its end: for an
// entry that may vanish meanwhile, as a process's under /proc.
std::string lireFichierOuVide(const std::string &chemin);

// ---- Entries of a directory ---------------------------------------------

enum class GenreEntree { Fichier, Dossier, Fifo, Lien, Autre };

// One entry of a directory, as prepared or as found. nom is relative to the
// directory and may name a subdirectory's entry ("d/f"); contenu is a
// file's bytes or a link's target, else empty.
struct Entree {
    std::string nom{};
    GenreEntree genre = GenreEntree::Fichier;
    std::string contenu{};
};

Entree fichier(std::string nom, std::string contenu);
Entree dossier(std::string nom);
Entree fifo(std::string nom);
Entree lien(std::string nom, std::string cible); // the target need not exist

// Creates the entries inside dossier, in order (a subdirectory before what
// it holds).
void preparerDossier(const std::string &dossier, const std::vector<Entree> &entrees);

// The entries' names, in their order.
std::vector<std::string> nomsDe(const std::vector<Entree> &entrees);

// Every entry under dossier, recursively, sorted by name; links are not
// followed and FIFOs are not opened.
std::vector<Entree> inventorier(const std::string &dossier);

// One line per entry, sorted by name, contents escaped.
std::string decrire(std::vector<Entree> entrees);

// Empty when dossier holds exactly the entries attendues; else the entries
// of both sides by kind and name, when they differ, and each file or link
// whose contents differ, compared as ecartOctets compares (bytes.hpp).
std::string ecartDossier(const std::string &dossier, const std::vector<Entree> &attendues);

// Fails the test when the directory does not hold exactly the entries
// given after it (an expression, or a braced list); more can be streamed
// into its message. Needs GoogleTest where it is used.
#define EXPECT_DOSSIER(dossier, ...)                                                               \
    if (const std::string ecart_ = ecartDossier((dossier), __VA_ARGS__); ecart_.empty()) {         \
    } else                                                                                         \
        ADD_FAILURE() << ecart_

// ---- Temporary directories ----------------------------------------------

// Owns a fresh, empty temporary directory and removes its tree on
// destruction (links are removed, never followed). Move-only.
class DossierTemporaire {
  public:
    DossierTemporaire();
    ~DossierTemporaire();
    DossierTemporaire(DossierTemporaire &&autre) noexcept;
    DossierTemporaire(const DossierTemporaire &) = delete;
    DossierTemporaire &operator=(const DossierTemporaire &) = delete;

    const std::string &chemin() const {
        return chemin_;
    }

  private:
    std::string chemin_;
};

// A fresh temporary directory that is the working directory of the whole
// process while this lives; the earlier working directory comes back on
// destruction, then the directory is removed. For in-process runs.
class DossierCourant {
  public:
    DossierCourant();
    ~DossierCourant();
    DossierCourant(const DossierCourant &) = delete;
    DossierCourant &operator=(const DossierCourant &) = delete;

    const std::string &chemin() const {
        return dossier_.chemin();
    }

  private:
    DossierTemporaire dossier_;
    std::string ancien_;
};
