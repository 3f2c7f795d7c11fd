// A PDF takes its name whole or not at all, whatever fails on the way: a
// full disk (a real file size limit), a folder the clerk cannot write, a
// file they cannot read, a system call that fails (the test build's seam)
// or a signal in mid-write. For each: the exact message, the status, and
// exactly what the folder holds afterwards, an older PDF still whole and
// no temporary file left.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string F = "Martin20150305_1";
const std::string PDF = F + ".pdf";
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
const std::string ANCIEN = "%PDF-1.5 l'ancien PDF, entier\n";

struct Cas {
    const char *nom;
    std::string erreurs;
    std::vector<Entree> apres;
    std::optional<off_t> limiteTaille = {};
    std::vector<std::pair<std::string, std::string>> essai = {}; // the seam's choice
    bool nobody = false;
    std::optional<mode_t> mode = {};
    int signal = 0; // the signal that ends the run, else it ends with 1
};

const std::vector<Entree> INTACT = {fichier(F, FACTURE), fichier(PDF, ANCIEN)};

std::string echec(const std::string &texte) {
    return "facture-pdf: " + PDF + ": " + texte + "\n";
}

std::vector<std::pair<std::string, std::string>> panne(const std::string &appel) {
    return {{"FACTURE_PDF_ESSAI_ECHEC", appel}};
}

const Cas CAS[] = {
    {"un disque plein sous une limite de taille", echec("écriture impossible (Fichier trop gros)"),
     INTACT, 4096},
    {"un dossier en lecture seule pour nobody",
     echec("création impossible dans le dossier « . » (Permission non accordée)"),
     INTACT,
     {},
     {},
     true,
     0555},
    {"un dossier sur un systeme en lecture seule",
     echec("création impossible dans le dossier « . » (Système de fichiers accessible en "
           "lecture seulement)"),
     INTACT,
     {},
     panne("ouvrir:2:30")},
    {"une ecriture perdue",
     echec("écriture impossible (Erreur d'entrée/sortie)"),
     INTACT,
     {},
     panne("ecrire:1:5")},
    {"une synchronisation refusee",
     echec("synchronisation impossible (Erreur d'entrée/sortie)"),
     INTACT,
     {},
     panne("synchroniser:1:5")},
    {"une fermeture en echec",
     echec("fermeture impossible (Aucun espace disponible sur le "
           "périphérique)"),
     INTACT,
     {},
     panne("fermer:2:28")},
    {"une ecriture perdue puis une fermeture en echec donnent la premiere faute",
     echec("écriture impossible (Erreur d'entrée/sortie)"),
     INTACT,
     {},
     panne("ecrire:1:5,fermer:2:28")},
    {"un renommage refuse",
     echec("mise en place impossible (Lien physique inter-périphérique invalide)"),
     INTACT,
     {},
     panne("renommer:1:18")},
    {"une erreur rare a aussi son texte francais",
     echec("écriture impossible (Erreur d'entrée/sortie sur l'hôte cible)"),
     INTACT,
     {},
     panne("ecrire:1:121")},
    {"une erreur que la bibliotheque C ne nomme pas a son numero",
     echec("écriture impossible (Erreur inconnue 9999)"),
     INTACT,
     {},
     panne("ecrire:1:9999")},
    {"un signal de fin en pleine ecriture",
     "",
     INTACT,
     {},
     {{"FACTURE_PDF_ESSAI_SIGNAL", "15"}},
     false,
     {},
     SIGTERM},
    {"une interruption en pleine ecriture",
     "",
     INTACT,
     {},
     {{"FACTURE_PDF_ESSAI_SIGNAL", "2"}},
     false,
     {},
     SIGINT},
};

class PdfEntierOuRien : public testing::TestWithParam<Cas> {};

// The invoice file itself cannot be read: nothing is made.
struct Illisible {
    const char *nom;
    std::string panne;
    std::string erreurs;
};

const Illisible ILLISIBLES[] = {
    {"un etat illisible", "examiner:1:116",
     "facture-pdf: " + F + ": état illisible (Panne d'accès au fichier)\n"},
    {"une lecture en echec", "lire:1:5",
     "facture-pdf: " + F + ": lecture impossible (Erreur d'entrée/sortie)\n"},
};

class FactureIllisible : public testing::TestWithParam<Illisible> {};

TEST_P(FactureIllisible, MessageStatutEtRienDeFait) {
    Lancement lancement = lancementPdf({F}, {fichier(F, FACTURE)});
    surLaCouture(&lancement, panne(GetParam().panne));
    const Execution run = executer(lancement);
    EXPECT_OCTETS(GetParam().erreurs, run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_EQ(decrire({fichier(F, FACTURE)}), decrire(inventorier(run.dossier.chemin())));
}

INSTANCIER_TABLE_ESSAI(Cas, FactureIllisible, ILLISIBLES, panne);

TEST_P(PdfEntierOuRien, MessageStatutEtDossierIntact) {
    const Cas &ligne = GetParam();
    if (ligne.nobody && geteuid() != 0) {
        GTEST_SKIP() << "only root can start a run as nobody";
    }
    Lancement lancement = lancementPdf({F}, INTACT);
    surLaCouture(&lancement, ligne.essai);
    lancement.limiteTailleFichier = ligne.limiteTaille;
    lancement.enNobody = ligne.nobody;
    lancement.modeDossier = ligne.mode;
    const Execution run = executer(lancement);
    EXPECT_OCTETS(ligne.erreurs, run.erreurs);
    EXPECT_EQ(resume(run), ligne.signal != 0 ? "signal " + std::to_string(ligne.signal) : "exit 1");
    EXPECT_EQ(run.sortie, "");
    EXPECT_EQ(decrire(ligne.apres), decrire(inventorier(run.dossier.chemin())));
}

INSTANCIER_TABLE_ESSAI(Cas, PdfEntierOuRien, CAS, essai);

// A run killed outright in mid-write may leave its temporary file, under
// a name facture never needs, but never a partial PDF under the PDF's.
TEST(PdfTueEnPleineEcriture, LaisseAuPlusUnFichierTemporaireEtLAncienPdfEntier_essai) {
    Lancement lancement = lancementPdf({F}, INTACT);
    surLaCouture(&lancement, {{"FACTURE_PDF_ESSAI_SIGNAL", "9"}});
    const Execution run = executer(lancement);
    EXPECT_EQ(resume(run), "signal 9");
    std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    ASSERT_EQ(laisses.size(), 3U) << decrire(laisses);
    EXPECT_TRUE(laisses[0].nom.starts_with(".facture-pdf-") && laisses[0].nom.ends_with(".tmp"))
        << laisses[0].nom;
    laisses.erase(laisses.begin());
    EXPECT_EQ(decrire(INTACT), decrire(laisses));
}

// A signal before any temporary file exists, here while the PDF goes to
// standard output: the process ends by it and leaves the folder as it was.
TEST(PdfTueSansFichierTemporaire, FinitParLeSignalEtLaisseLeDossier_essai) {
    Lancement lancement = lancementPdf({"-o", "-", F}, {fichier(F, FACTURE)});
    surLaCouture(&lancement, {{"FACTURE_PDF_ESSAI_SIGNAL", "15"}});
    const Execution run = executer(lancement);
    EXPECT_EQ(resume(run), "signal 15");
    EXPECT_OCTETS("", run.erreurs);
    EXPECT_TRUE(run.sortie.starts_with("%PDF-1.")) << run.sortie.substr(0, 16);
    EXPECT_EQ(decrire({fichier(F, FACTURE)}), decrire(inventorier(run.dossier.chemin())));
}

// Temporary names already taken, as a run of the same process number can
// leave them: the shell makes them under its own number, then becomes
// facture-pdf, which passes over them and never touches them.
struct NomsPris {
    const char *nom;
    int pris;
    std::string erreurs;
    std::vector<Entree> apres; // without the names taken
};

const NomsPris NOMS_PRIS[] = {
    {"un nom pris est passe", 1, "", {fichier(F, FACTURE), fichier(PDF, "%PDF")}},
    {"les cent noms pris",
     100,
     echec("création impossible dans le dossier « . » (Le fichier existe)"),
     {fichier(F, FACTURE)}},
};

class PdfNomsTemporairesPris : public testing::TestWithParam<NomsPris> {};

bool estTemporaire(const Entree &entree) {
    return entree.nom.starts_with(".facture-pdf-") && entree.nom.ends_with(".tmp");
}

TEST_P(PdfNomsTemporairesPris, SontPassesEtLaissesTels) {
    const NomsPris &ligne = GetParam();
    const std::string prendre = "i=0; while [ $i -lt " + std::to_string(ligne.pris) +
                                " ]; do : >.facture-pdf-$$-$i.tmp; i=$((i+1)); done; "
                                "exec \"$0\" \"$1\"";
    const Execution run = executer(Lancement{.argv = {"/bin/sh", "-c", prendre, programmePdf(), F},
                                             .preparation = {fichier(F, FACTURE)}});
    EXPECT_OCTETS(ligne.erreurs, run.erreurs);
    EXPECT_EQ(resume(run), ligne.erreurs.empty() ? "exit 0" : "exit 1");
    std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    const auto temporaires = std::ranges::partition(laisses, [](const Entree &entree) {
        return !(estTemporaire(entree) && entree.contenu.empty());
    });
    EXPECT_EQ(temporaires.size(), static_cast<size_t>(ligne.pris));
    laisses.erase(temporaires.begin(), temporaires.end());
    for (Entree &entree : laisses) {
        entree.contenu = entree.nom == PDF ? entree.contenu.substr(0, 4) : entree.contenu;
    }
    EXPECT_EQ(decrire(ligne.apres), decrire(laisses));
}

INSTANCIER_TABLE(NomsPris, PdfNomsTemporairesPris, NOMS_PRIS);

// The PDF gets the permissions any new file gets, as the invoice file
// does: 0666 less the umask, here 027.
TEST(PdfPermissions, CellesDeToutNouveauFichierMoinsLeMasque) {
    const mode_t ancien = umask(027);
    const Execution run = executer(lancementPdf({F}, {fichier(F, FACTURE)}));
    umask(ancien);
    ASSERT_EQ(resume(run), "exit 0") << run.erreurs;
    struct stat etat {};
    ASSERT_EQ(stat((run.dossier.chemin() + "/" + PDF).c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0640U);
}

// The clerk who is not root cannot read the file: nobody makes it in a
// folder of theirs and takes their own read permission away.
TEST(PdfPour_nobody, UnFichierIllisibleDonneSonMessageEtRienDeFait) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can start a run as nobody";
    }
    // The shell is copied for nobody by the harness; the program it execs
    // must be reachable by nobody too, wherever the build lies.
    std::optional<DossierTemporaire> copie;
    const std::string programme = copierPourNobody(programmePdf(), copie);
    const Execution run = executer(Lancement{
        .argv = {"/bin/sh", "-c", "printf x >f && chmod 000 f && exec \"$0\" f", programme},
        .enNobody = true,
        .dossierANobody = true});
    EXPECT_OCTETS("facture-pdf: f: lecture non permise (Permission non accordée)\n", run.erreurs);
    EXPECT_EQ(resume(run), "exit 1");
    EXPECT_EQ(decrire({fichier("f", "x")}), decrire(inventorier(run.dossier.chemin())));
}

} // namespace
