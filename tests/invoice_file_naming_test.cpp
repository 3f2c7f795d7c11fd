// The invoice file: its name, its exclusive creation under the first free
// name, the digits of the date, and the checked closing. Every test that
// touches files runs in a fresh temporary directory of its own.
#include "invoicefile/invoicefile.hpp"

#include "support/bytes.hpp"
#include "support/console_test.hpp"
#include "support/system_test.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh temporary directory as the working directory, for one case.
struct Repertoire {
    fs::path ancien;
    fs::path chemin;
};

Repertoire entrerRepertoireNeuf() {
    char modele[] = "/tmp/facture-nom-XXXXXX";
    Repertoire repertoire = {fs::current_path(), mkdtemp(modele)};
    fs::current_path(repertoire.chemin);
    return repertoire;
}

void sortirRepertoire(const Repertoire *repertoire) {
    fs::current_path(repertoire->ancien);
    fs::remove_all(repertoire->chemin);
}

std::set<std::string> entrees() {
    std::set<std::string> noms;
    for (const fs::directory_entry &e : fs::directory_iterator(".")) {
        noms.insert(e.path().filename().string());
    }
    return noms;
}

std::string contenu(const std::string &nom) {
    std::ifstream fichier(nom, std::ios::binary);
    std::ostringstream texte;
    texte << fichier.rdbuf();
    return texte.str();
}

enum class Genre { Fichier, Repertoire, Fifo, LienPendant };

struct Present {
    std::string nom;
    Genre genre;
};

const char CIBLE_DU_LIEN[] = "cible-absente";

void creerPresent(const Present *present) {
    switch (present->genre) {
    case Genre::Fichier:
        std::ofstream(present->nom) << "ancienne facture " << present->nom;
        break;
    case Genre::Repertoire:
        mkdir(present->nom.c_str(), 0755);
        break;
    case Genre::Fifo:
        mkfifo(present->nom.c_str(), 0644);
        break;
    case Genre::LienPendant:
        symlink(CIBLE_DU_LIEN, present->nom.c_str());
        break;
    }
}

void verifierIntact(const Present *present) {
    struct stat etat;
    ASSERT_EQ(0, lstat(present->nom.c_str(), &etat)) << present->nom;
    switch (present->genre) {
    case Genre::Fichier:
        EXPECT_OCTETS("ancienne facture " + present->nom, contenu(present->nom));
        break;
    case Genre::Repertoire:
        EXPECT_TRUE(S_ISDIR(etat.st_mode));
        break;
    case Genre::Fifo:
        EXPECT_TRUE(S_ISFIFO(etat.st_mode));
        break;
    case Genre::LienPendant:
        EXPECT_TRUE(S_ISLNK(etat.st_mode));
        break;
    }
}

std::vector<Present> fichiers(const std::string &base, std::vector<int> numeros) {
    std::vector<Present> presents;
    for (int n : numeros) {
        presents.push_back({base + std::to_string(n), Genre::Fichier});
    }
    return presents;
}

std::vector<int> deUnA(int dernier) {
    std::vector<int> numeros;
    for (int n = 1; n <= dernier; ++n) {
        numeros.push_back(n);
    }
    return numeros;
}

struct CasNom {
    const char *titre;
    const char *client;
    Date date;
    std::vector<Present> presents;
    const char *attendu; // the name created; null when none can be
};

TEST(FichierFacture, NomEtCreation) {
    const std::string m = "Martin20150305_";
    const Date d = {5, 3, 2015};
    const std::vector<CasNom> cas = {
        {"premier nom", "Martin", d, {}, "Martin20150305_1"},
        {"_1 et _2 pris", "Martin", d, fichiers(m, {1, 2}), "Martin20150305_3"},
        {"un trou est comble", "Martin", d, fichiers(m, {1, 3}), "Martin20150305_2"},
        {"nom vide", "", d, {}, "20150305_1"},
        {"blanc garde", "Jean Martin", d, {}, "Jean Martin20150305_1"},
        {"barres obliques", "../Dupont/Fils", d, {}, ".._Dupont_Fils20150305_1"},
        {"nom de 32 octets au dernier numero", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", d,
         fichiers("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234520150305_", deUnA(98)),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234520150305_99"},
        {"mois, jour et annee completes de zeros", "Martin", {7, 3, 7}, {}, "Martin00070307_1"},
        {"annee de cinq chiffres", "Martin", {5, 3, 20150}, {}, "Martin99990305_1"},
        {"annee negative", "Martin", {5, 3, -2015}, {}, "Martin00000305_1"},
        {"repertoire pris", "Martin", d, {{m + "1", Genre::Repertoire}}, "Martin20150305_2"},
        {"FIFO prise, jamais ouverte", "Martin", d, {{m + "1", Genre::Fifo}}, "Martin20150305_2"},
        {"lien pendant pris, jamais suivi",
         "Martin",
         d,
         {{m + "1", Genre::LienPendant}},
         "Martin20150305_2"},
        {"les 99 noms pris", "Martin", d, fichiers(m, deUnA(99)), nullptr},
    };
    // A FIFO opened for reading would block the run: end the test instead.
    alarm(60);
    for (const CasNom &c : cas) {
        SCOPED_TRACE(c.titre);
        const Repertoire repertoire = entrerRepertoireNeuf();
        std::set<std::string> attendues;
        for (const Present &p : c.presents) {
            creerPresent(&p);
            attendues.insert(p.nom);
        }
        FILE *fichier = nullptr;
        const Passage capture = passer(
            "", [&](Console *console) { fichier = creerFichier(console, &c.date, c.client); });

        EXPECT_FALSE(capture.termine);
        if (c.attendu == nullptr) {
            EXPECT_EQ(nullptr, fichier);
            EXPECT_OCTETS("", capture.sortie);
        } else {
            EXPECT_NE(nullptr, fichier);
            EXPECT_OCTETS(std::string(c.attendu) + "\n", capture.sortie);
            if (fichier != nullptr) {
                fclose(fichier);
            }
            attendues.insert(c.attendu);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.attendu)));
            EXPECT_OCTETS("", contenu(c.attendu));
        }
        EXPECT_EQ(attendues, entrees());
        for (const Present &p : c.presents) {
            verifierIntact(&p);
        }
        sortirRepertoire(&repertoire);
    }
    alarm(0);
}

TEST(FichierFacture, CourseAvecUnAutrePassage) {
    const Repertoire repertoire = entrerRepertoireNeuf();
    const Date d = {5, 3, 2015};
    injectionEssai.nomPrisEnCourse = "Martin20150305_1";
    FILE *fichier = nullptr;
    const Passage capture =
        passer("", [&](Console *console) { fichier = creerFichier(console, &d, "Martin"); });
    injectionEssai.nomPrisEnCourse = nullptr;

    EXPECT_FALSE(capture.termine);
    EXPECT_OCTETS("Martin20150305_1\nMartin20150305_2\n", capture.sortie);
    EXPECT_NE(nullptr, fichier);
    if (fichier != nullptr) {
        fputs("facture de ce passage", fichier);
        fclose(fichier);
    }
    EXPECT_OCTETS("facture d'un autre passage\n", contenu("Martin20150305_1"));
    EXPECT_OCTETS("facture de ce passage", contenu("Martin20150305_2"));
    EXPECT_EQ((std::set<std::string>{"Martin20150305_1", "Martin20150305_2"}), entrees());
    sortirRepertoire(&repertoire);
}

TEST(FichierFacture, CreationImpossibleMontreLeNomEssaye) {
    const Repertoire repertoire = entrerRepertoireNeuf();
    // The working directory vanishes: nothing can be created in it, even by root.
    fs::remove(repertoire.chemin);
    const Date d = {5, 3, 2015};
    FILE *fichier = nullptr;
    const Passage capture =
        passer("", [&](Console *console) { fichier = creerFichier(console, &d, "Martin"); });

    EXPECT_TRUE(capture.termine);
    EXPECT_EQ(-1, capture.statut);
    EXPECT_EQ(nullptr, fichier);
    EXPECT_OCTETS("Martin20150305_1\nErreur lors de l'ouverture du fichier", capture.sortie);
    sortirRepertoire(&repertoire);
}

TEST(FichierFacture, ChiffresDeLaDate) {
    const struct {
        int32_t valeur;
        const char *annee;
        const char *jourMois;
    } cas[] = {
        {INT32_MIN, "0000", "00"}, {-1, "0000", "00"},    {0, "0000", "00"},
        {1, "0001", "01"},         {7, "0007", "07"},     {9, "0009", "09"},
        {10, "0010", "10"},        {12, "0012", "12"},    {31, "0031", "31"},
        {99, "0099", "99"},        {100, "0100", "99"},   {999, "0999", "99"},
        {1000, "1000", "99"},      {2015, "2015", "99"},  {9999, "9999", "99"},
        {10000, "9999", "99"},     {20150, "9999", "99"}, {INT32_MAX, "9999", "99"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.valeur);
        // A marked buffer shows both the digits and that nothing is written past them.
        char annee[8] = "#######";
        char jourMois[8] = "#######";
        itoaY(c.valeur, annee);
        itoaDM(c.valeur, jourMois);
        EXPECT_OCTETS(std::string(c.annee) + '\0' + "##", std::string(annee, 7));
        EXPECT_OCTETS(std::string(c.jourMois) + '\0' + "####", std::string(jourMois, 7));
    }
}

// Opens the invoice file of one closing case and writes to it.
using Preparation = std::function<FILE *()>;

FILE *versDevFull(bool sansTampon) {
    FILE *flux = fopen("/dev/full", "w");
    if (sansTampon) {
        setvbuf(flux, nullptr, _IONBF, 0);
    }
    fputs("Prix totale :12.100000", flux);
    return flux;
}

TEST(FichierFacture, FermetureVerifiee) {
    const std::string perdue = "\nErreur lors de l'écriture du fichier";
    const struct {
        const char *titre;
        Preparation preparer;
        std::string sortie;
        bool echec;
    } cas[] = {
        {"ecriture conservee",
         [] {
             FILE *flux = fopen("facture", "wx");
             fputs("Prix totale :12.100000", flux);
             return flux;
         },
         "", false},
        {"disque plein au vidage", [] { return versDevFull(false); }, perdue, true},
        // The write failed at once; flush and close alone would report success.
        {"ecriture deja perdue, rien en attente", [] { return versDevFull(true); }, perdue, true},
        {"taille de fichier limitee",
         [] {
             FILE *flux = fopen("facture", "wx");
             const struct rlimit limite = {1000, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limite);
             fputs(std::string(3000, '-').c_str(), flux);
             return flux;
         },
         perdue, true},
        {"descripteur ferme sous le flux",
         [] {
             FILE *flux = tmpfile();
             fputs("Prix totale :12.100000", flux);
             close(fileno(flux));
             return flux;
         },
         perdue, true},
        // Nothing left to write: only the close itself can tell.
        {"descripteur ferme, rien en attente",
         [] {
             FILE *flux = tmpfile();
             close(fileno(flux));
             return flux;
         },
         perdue, true},
    };
    struct rlimit limiteInitiale;
    getrlimit(RLIMIT_FSIZE, &limiteInitiale);
    const auto signalInitial = signal(SIGXFSZ, SIG_IGN);
    for (const auto &c : cas) {
        SCOPED_TRACE(c.titre);
        const Repertoire repertoire = entrerRepertoireNeuf();
        int descripteur = -1;
        const Passage capture = passer("", [&](Console *console) {
            FILE *flux = c.preparer();
            ASSERT_NE(nullptr, flux);
            descripteur = fileno(flux);
            fermerFichier(console, flux);
        });
        setrlimit(RLIMIT_FSIZE, &limiteInitiale);

        EXPECT_OCTETS(c.sortie, capture.sortie);
        EXPECT_EQ(c.echec, capture.termine);
        EXPECT_EQ(c.echec ? -1 : 0, capture.statut);
        // Closed in every case, so nothing leaks.
        EXPECT_EQ(-1, fcntl(descripteur, F_GETFD));
        if (!c.echec) {
            EXPECT_OCTETS("Prix totale :12.100000", contenu("facture"));
        }
        sortirRepertoire(&repertoire);
    }
    signal(SIGXFSZ, signalInitial);
}

} // namespace
