// The invoice file: its name, its exclusive creation under the first free
// name, the digits of the date, and the checked closing. Every test that
// touches files runs in a fresh temporary directory of its own.
#include "invoicefile/invoicefile.hpp"
#include "invoicefile/naming.hpp"

#include "support/bytes.hpp"
#include "support/dialogue.hpp"
#include "support/directory.hpp"
#include "support/in_process.hpp"
#include "support/seam.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Earlier invoices, each holding a text of its own.
std::vector<Entree> anciennes(const std::string &base, const std::vector<int> &numeros) {
    std::vector<Entree> entrees;
    for (int n : numeros) {
        const std::string nom = base + std::to_string(n);
        entrees.push_back(fichier(nom, "ancienne facture " + nom));
    }
    return entrees;
}

std::vector<int> deUnA(int dernier) {
    std::vector<int> numeros;
    for (int n = 1; n <= dernier; ++n) {
        numeros.push_back(n);
    }
    return numeros;
}

// Creates the file in the working directory; the console receives the
// names tried.
Passage creer(const Date *date, const char *client, FILE **flux) {
    return passer("", [&](Console *console) { *flux = creerFichier(console, date, client); });
}

struct CasNom {
    const char *titre;
    const char *client;
    Date date;
    const char *attendu;               // the name created; null when none can be
    std::vector<Entree> presents = {}; // the entries there before
};

TEST(FichierFacture, NomEtCreation) {
    const std::string m = "Martin20150305_";
    const Date d = {5, 3, 2015};
    const std::vector<CasNom> cas = {
        {"premier nom", "Martin", d, "Martin20150305_1"},
        {"_1 et _2 pris", "Martin", d, "Martin20150305_3", anciennes(m, {1, 2})},
        {"un trou est comble", "Martin", d, "Martin20150305_2", anciennes(m, {1, 3})},
        {"nom vide", "", d, "20150305_1"},
        {"blanc garde", "Jean Martin", d, "Jean Martin20150305_1"},
        {"lettres accentuees gardees", "Müller Çelik", d, "Müller Çelik20150305_1"},
        {"barres obliques", "../Dupont/Fils", d, ".._Dupont_Fils20150305_1"},
        {"nom de 32 octets au dernier numero", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", d,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234520150305_99",
         anciennes("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234520150305_", deUnA(98))},
        {"nom plus long qu'un enregistrement, coupe", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", d,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345620150305_1"},
        {"mois, jour et annee completes de zeros", "Martin", {7, 3, 7}, "Martin00070307_1"},
        {"annee de cinq chiffres", "Martin", {5, 3, 20150}, "Martin99990305_1"},
        {"annee negative", "Martin", {5, 3, -2015}, "Martin00000305_1"},
        {"repertoire pris", "Martin", d, "Martin20150305_2", {dossier(m + "1")}},
        {"FIFO prise, jamais ouverte", "Martin", d, "Martin20150305_2", {fifo(m + "1")}},
        {"lien pendant pris, jamais suivi",
         "Martin",
         d,
         "Martin20150305_2",
         {lien(m + "1", "cible-absente")}},
        {"les 99 noms pris", "Martin", d, nullptr, anciennes(m, deUnA(99))},
    };
    // A FIFO opened for reading would block the run: end the test instead.
    alarm(60);
    for (const CasNom &c : cas) {
        SCOPED_TRACE(c.titre);
        const DossierCourant ici;
        preparerDossier(".", c.presents);
        FILE *flux = nullptr;
        const Passage passage = creer(&c.date, c.client, &flux);

        EXPECT_FALSE(passage.termine);
        std::vector<Entree> attendues = c.presents;
        if (c.attendu == nullptr) {
            EXPECT_EQ(nullptr, flux);
            EXPECT_OCTETS("", passage.sortie);
        } else {
            EXPECT_NE(nullptr, flux);
            EXPECT_OCTETS(std::string(c.attendu) + "\n", passage.sortie);
            if (flux != nullptr) {
                fclose(flux);
            }
            attendues.push_back(fichier(c.attendu, ""));
        }
        // The new file, empty, and every earlier entry as it was.
        EXPECT_DOSSIER(".", attendues);
    }
    alarm(0);
}

TEST(FichierFacture, CourseAvecUnAutrePassage) {
    const DossierCourant ici;
    const Date d = {5, 3, 2015};
    injectionEssai.nomPrisEnCourse = "Martin20150305_1";
    FILE *flux = nullptr;
    const Passage passage = creer(&d, "Martin", &flux);
    injectionEssai.nomPrisEnCourse = nullptr;

    EXPECT_FALSE(passage.termine);
    EXPECT_OCTETS("Martin20150305_1\nMartin20150305_2\n", passage.sortie);
    ASSERT_NE(nullptr, flux);
    fputs("facture de ce passage", flux);
    fclose(flux);
    EXPECT_DOSSIER(".", {fichier("Martin20150305_1", "facture d'un autre passage\n"),
                         fichier("Martin20150305_2", "facture de ce passage")});
}

TEST(FichierFacture, CreationImpossibleMontreLeNomEssaye) {
    const DossierCourant ici;
    // The working directory vanishes: nothing can be created in it, even by root.
    std::filesystem::remove(ici.chemin());
    const Date d = {5, 3, 2015};
    FILE *flux = nullptr;
    const Passage passage = creer(&d, "Martin", &flux);

    EXPECT_TRUE(passage.termine);
    EXPECT_EQ(-1, passage.statut);
    EXPECT_EQ(nullptr, flux);
    EXPECT_OCTETS("Martin20150305_1\n" + dialogue::ECHEC_OUVERTURE, passage.sortie);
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
    const std::string &perdue = dialogue::ECHEC_ECRITURE;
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
        // The same on a file whose sync succeeds: the stream's error state
        // alone still tells of the bytes lost.
        {"ecriture perdue sous une limite levee depuis",
         [] {
             FILE *flux = fopen("facture", "wx");
             setvbuf(flux, nullptr, _IONBF, 0);
             const struct rlimit limite = {5, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limite);
             fputs("Prix totale :12.100000", flux);
             const struct rlimit levee = {RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &levee);
             return flux;
         },
         perdue, true},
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
        const DossierCourant ici;
        int descripteur = -1;
        const Passage passage = passer("", [&](Console *console) {
            FILE *flux = c.preparer();
            ASSERT_NE(nullptr, flux);
            descripteur = fileno(flux);
            fermerFichier(console, flux);
        });
        setrlimit(RLIMIT_FSIZE, &limiteInitiale);

        EXPECT_OCTETS(c.sortie, passage.sortie);
        EXPECT_EQ(c.echec, passage.termine);
        EXPECT_EQ(c.echec ? -1 : 0, passage.statut);
        // Closed in every case, so nothing leaks.
        EXPECT_EQ(-1, fcntl(descripteur, F_GETFD));
        if (!c.echec) {
            EXPECT_DOSSIER(".", {fichier("facture", "Prix totale :12.100000")});
        }
    }
    signal(SIGXFSZ, signalInitial);
}

} // namespace
