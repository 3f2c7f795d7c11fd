// One whole invoice run inside the calling process, and the judgement of
// how it ended. The fuzz target and the end-of-input test share it, so that
// both hold the program to one definition of a defined outcome:
//   - status 0, returned: one file, named with sequence number 1, holding
//     the complete invoice, and the console ending with the same document;
//   - status -1: the console ending with one of the program's messages, and
//     the working directory holding what that message leaves (no file
//     before the file is created, the file empty after).
// A run gets a fresh temporary directory as working directory, a console
// reading the given bytes and writing standard output, and an end of run
// that throws instead of ending the process. Afterwards the working
// directory is restored, what the run held is released, and every file it
// left is read and removed with its directory. Header only: the test and
// the fuzz target are built by different CMake lists.
#pragma once

#include "core/flow.hpp"
#include "support/system_test.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

struct FichierLaisse {
    std::string nom;
    std::string contenu;
};

struct IssueFacturation {
    int statut;
    bool parTerminer;                    // ended through terminer, not by returning
    std::string sortie;                  // every byte written to standard output, in order
    std::vector<FichierLaisse> fichiers; // left in the working directory, by name
};

struct Jugement {
    std::string faute;   // empty when the outcome is defined
    size_t derniersMots; // trailing bytes of the output that are its message or its invoice
};

namespace passage_isole {

// The harness itself failed, not the program: no outcome can be judged.
[[noreturn]] inline void impossible(const char *quoi) {
    perror(quoi);
    abort();
}

inline std::string lireFlux(FILE *flux) {
    std::string octets;
    char tampon[4096];
    size_t lus;
    while ((lus = fread(tampon, 1, sizeof tampon, flux)) > 0) {
        octets.append(tampon, lus);
    }
    return octets;
}

// Standard output, descriptor and stream, goes to a temporary file while
// the run lasts: the render and file operations write there directly, the
// console messages too, so their order is kept.
struct Capture {
    int sauvegarde;
    FILE *fichier;
};

inline Capture capturerSortie() {
    fflush(stdout);
    Capture capture = {dup(STDOUT_FILENO), tmpfile()};
    if (capture.sauvegarde < 0 || capture.fichier == nullptr ||
        dup2(fileno(capture.fichier), STDOUT_FILENO) < 0) {
        impossible("capture of standard output");
    }
    return capture;
}

inline std::string rendreSortie(Capture capture) {
    fflush(stdout);
    if (dup2(capture.sauvegarde, STDOUT_FILENO) < 0) {
        impossible("restoring standard output");
    }
    close(capture.sauvegarde);
    rewind(capture.fichier);
    std::string sortie = lireFlux(capture.fichier);
    fclose(capture.fichier);
    return sortie;
}

inline std::string creerDossierNeuf() {
    const char *base = getenv("TMPDIR");
    std::string modele =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/facture-passage-XXXXXX";
    if (mkdtemp(modele.data()) == nullptr) {
        impossible(modele.c_str());
    }
    return modele;
}

// Reads and removes every entry of the working directory.
inline std::vector<FichierLaisse> viderDossier() {
    std::vector<FichierLaisse> fichiers;
    DIR *dossier = opendir(".");
    if (dossier == nullptr) {
        impossible("opendir");
    }
    while (const dirent *entree = readdir(dossier)) {
        if (strcmp(entree->d_name, ".") == 0 || strcmp(entree->d_name, "..") == 0) {
            continue;
        }
        FichierLaisse fichier = {entree->d_name, ""};
        if (FILE *flux = fopen(entree->d_name, "rb")) {
            fichier.contenu = lireFlux(flux);
            fclose(flux);
        }
        if (unlink(entree->d_name) != 0 && rmdir(entree->d_name) != 0) {
            impossible(entree->d_name);
        }
        fichiers.push_back(fichier);
    }
    closedir(dossier);
    std::sort(fichiers.begin(), fichiers.end(),
              [](const FichierLaisse &a, const FichierLaisse &b) { return a.nom < b.nom; });
    return fichiers;
}

// Releases what a run that did not end normally still holds.
inline void liberer(EtatFacturation *etat) {
    if (etat->fichier != nullptr) {
        fclose(etat->fichier);
    }
    free(etat->facture.articles.tableau);
}

inline void executer(FILE *entree, IssueFacturation *issue) {
    Console console = {entree, stdout, false};
    EtatFacturation etat = {};
    try {
        issue->statut = facturer(&console, &etat);
        issue->parTerminer = false;
    } catch (const FinDuProgramme &fin) {
        issue->statut = fin.statut;
        issue->parTerminer = true;
    }
    liberer(&etat);
}

} // namespace passage_isole

// Runs one invoice on `entree`; the allocation numbered allocationEnEchec
// (1-based, 0 for none) fails.
inline IssueFacturation facturerIsolement(std::string_view entree, int allocationEnEchec) {
    using namespace passage_isole;
    std::string octets(entree);
    FILE *flux = fmemopen(octets.data(), octets.size(), "r");
    if (flux == nullptr) {
        impossible("fmemopen");
    }
    injectionEssai.terminerParException = true;
    injectionEssai.allocationsFaites = 0;
    injectionEssai.allocationEnEchec = allocationEnEchec;

    const int retour = open(".", O_RDONLY | O_DIRECTORY);
    const std::string dossier = creerDossierNeuf();
    if (retour < 0 || chdir(dossier.c_str()) != 0) {
        impossible("entering a fresh directory");
    }
    IssueFacturation issue = {};
    Capture capture = capturerSortie();
    executer(flux, &issue);
    issue.sortie = rendreSortie(capture);
    fclose(flux);
    issue.fichiers = viderDossier();
    if (fchdir(retour) != 0 || rmdir(dossier.c_str()) != 0) {
        impossible("leaving the fresh directory");
    }
    close(retour);
    return issue;
}

namespace passage_isole {

inline bool finitPar(std::string_view texte, std::string_view fin) {
    return texte.size() >= fin.size() && texte.substr(texte.size() - fin.size()) == fin;
}

enum class Laisse {
    aucunFichier, // ended before the file was created
    fichierVide,  // ended after, before anything was written into it
    unFichier,    // ended while saving it
};

struct Message {
    const char *texte;
    Laisse laisse;
    bool parTerminer;
};

// The messages that end a run, with what each leaves behind. Only the
// flow's own first allocation ends by returning.
constexpr Message MESSAGES[] = {
    {"Une erreur est arrivé lors du nettoygae \\0", Laisse::aucunFichier, true},
    {"\nErreur lors de l'encodage de l'adresse", Laisse::aucunFichier, true},
    {"\nErreur lors de l'encodage des coo de contact", Laisse::aucunFichier, true},
    {"\nErreur lors de l'encodage de la date", Laisse::aucunFichier, true},
    {"Erreur lors de l'ouverture du fichier", Laisse::aucunFichier, true},
    {"\nErreur lors de l'encodage de l'article", Laisse::fichierVide, true},
    {"ERREUR ALLOCATION !", Laisse::fichierVide, true},
    {"ERREUR ALLOCATION ARTICLE!", Laisse::fichierVide, false},
    {"\nErreur lors de l'écriture du fichier", Laisse::unFichier, true},
};

inline std::string verifierFichiers(const IssueFacturation &issue, Laisse laisse) {
    const size_t attendus = laisse == Laisse::aucunFichier ? 0 : 1;
    if (issue.fichiers.size() != attendus) {
        return std::to_string(issue.fichiers.size()) + " files left, " + std::to_string(attendus) +
               " expected";
    }
    if (attendus == 1 && !finitPar(issue.fichiers[0].nom, "_1")) {
        return "file name without the first sequence number: " + issue.fichiers[0].nom;
    }
    if (laisse == Laisse::fichierVide && !issue.fichiers[0].contenu.empty()) {
        return "the invoice file is not empty";
    }
    return "";
}

inline Jugement jugerEchec(const IssueFacturation &issue) {
    for (const Message &message : MESSAGES) {
        if (!finitPar(issue.sortie, message.texte)) {
            continue;
        }
        if (message.parTerminer != issue.parTerminer) {
            return {std::string("\"") + message.texte + "\" by the wrong way out", 0};
        }
        return {verifierFichiers(issue, message.laisse), strlen(message.texte)};
    }
    return {"status -1 without a message at the end of the output", 0};
}

inline std::string regle() {
    return "|" + std::string(93, '-') + "|";
}

// The table head as written with the given count of blanks after its
// first two lines: the console and the file differ there only.
inline std::string teteTableau(int blancs) {
    const std::string fin(blancs, ' ');
    return "\n" + regle() + fin +
           "\n|         Designation              |     prixHTVA    |   Quantite   |   10%   |   "
           "prixTVAC    |" +
           fin + "\n" + regle();
}

inline Jugement jugerFacture(const IssueFacturation &issue) {
    std::string faute = verifierFichiers(issue, Laisse::unFichier);
    if (!faute.empty()) {
        return {faute, 0};
    }
    const FichierLaisse &fichier = issue.fichiers[0];
    if (fichier.contenu.rfind("Ombrelune\nChemin des Saules 9, 6990 Brumeval\n", 0) != 0 ||
        fichier.contenu.find("\nPrix totale :") == std::string::npos) {
        return {"the file does not hold an invoice", 0};
    }
    std::string console = fichier.contenu;
    const size_t tete = console.find(teteTableau(16));
    if (tete == std::string::npos) {
        return {"the file lacks the table head", 0};
    }
    console.replace(tete, teteTableau(16).size(), teteTableau(10));
    if (!finitPar(issue.sortie, console)) {
        return {"the console does not end with the invoice of the file", 0};
    }
    if (issue.sortie.find(fichier.nom + "\n") == std::string::npos) {
        return {"the file name was not shown", 0};
    }
    return {"", console.size()};
}

} // namespace passage_isole

inline Jugement jugerIssue(const IssueFacturation &issue) {
    using namespace passage_isole;
    if (issue.statut == 0 && !issue.parTerminer) {
        return jugerFacture(issue);
    }
    if (issue.statut == -1) {
        return jugerEchec(issue);
    }
    return {"status " + std::to_string(issue.statut), 0};
}
