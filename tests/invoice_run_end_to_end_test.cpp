// Whole runs of the built program: standard input from bytes, a fresh
// working directory, then the exact console bytes, the exit status, an
// empty standard error and exactly the entries left in the directory.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/dialogue.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dialogue;

const std::string NOM = "Martin20150305_1";
const std::string FICHIER = document(16);
const std::string EXEMPLE = ENTREE_DATE + ENTREE_CLIENT + ENTREE_ARTICLES;
const std::string AVANT_ARTICLES = DATE + CLIENT + BLOC;
const std::string AUTRE = "facture d'un autre passage\n";

struct Cas {
    const char *nom;
    std::string entree;
    std::string sortie;
    int statut;
    std::vector<Entree> apres;      // every entry left, with its content
    std::vector<Entree> avant = {}; // prepared before the run
    bool essai = false;             // the program built on the test seam
    std::vector<std::pair<std::string, std::string>> environnement = {};
    std::optional<off_t> limiteTaille = {};
    bool dossierSupprime = false;
    std::vector<int> fermes = {}; // standard descriptors closed at the start
    bool sansLecteur = false;     // the console is a pipe whose reader has gone
};

std::vector<Entree> pris(int jusqua) {
    std::vector<Entree> entrees;
    for (int n = 1; n <= jusqua; n++) {
        entrees.push_back(fichier("Martin20150305_" + std::to_string(n), "ancienne"));
    }
    return entrees;
}

std::vector<Entree> plus(std::vector<Entree> entrees, const Entree &entree) {
    entrees.push_back(entree);
    return entrees;
}

// The file holds the console's document, with 16 blanks after the first two
// table-head lines instead of 10.
std::string enFichier(std::string document) {
    const std::string console = "|" + std::string(10, ' ') + "\n";
    for (size_t i = 0; (i = document.find(console, i)) != std::string::npos; i += console.size()) {
        document.replace(i, console.size(), "|" + std::string(16, ' ') + "\n");
    }
    return document;
}

const std::string UN_ARTICLE =
    document(10).substr(0, document(10).find("|\n|                            Souris")) +
    "|\n|---------------------------------------------------------------------------------"
    "------------|\nPrix totale :61.709999";

const std::string TROIS_ARTICLES =
    "Clavier\n25.50\n2\ny\nSouris\n10.00\n20\nY\nCable\n3.99\n5\nyes\n";
const std::string DOCUMENT_TROIS = [] {
    std::string d = document(10);
    size_t fin = d.rfind("|\n|---");
    return d.substr(0, fin) +
           "|\n|                             Cable|        3.99 Eur |             5|         |     "
           "  24.14   |\n|-------------------------------------------------------------------"
           "--------------------------|\nPrix totale :303.649506";
}();

const Cas CAS[] = {
    {"exemple complet", EXEMPLE, consoleExemple(NOM), 0, {fichier(NOM, FICHIER)}},
    {"date refusee puis acceptee",
     "31/06/2015\n" + EXEMPLE,
     DATE + consoleExemple(NOM),
     0,
     {fichier(NOM, FICHIER)}},
    {"entree vide", "", DATE + "\nErreur lors de l'encodage de la date", 255, {}},
    {"fin apres une date refusee",
     "40/05/2015\n",
     DATE + DATE + "\nErreur lors de l'encodage de la date",
     255,
     {}},
    {"fin dans le client",
     ENTREE_DATE + "Rue Haute\n12\nMons\n",
     DATE + CLIENT.substr(0, CLIENT.find("\n Entrez le num")) +
         "\nErreur lors de l'encodage de l'adresse",
     255,
     {}},
    {"fin dans un article laisse le fichier vide",
     ENTREE_DATE + ENTREE_CLIENT + "Clavier\n",
     AVANT_ARTICLES + NOM + "\n" + ARTICLE.substr(0, ARTICLE.find("\nVeuillez entrer la q")) +
         "\nErreur lors de l'encodage de l'article",
     255,
     {fichier(NOM, "")}},
    {"fin a la question",
     ENTREE_DATE + ENTREE_CLIENT + "Clavier\n25.50\n2\n",
     AVANT_ARTICLES + NOM + "\n" + ARTICLE + QUESTION + UN_ARTICLE,
     0,
     {fichier(NOM, enFichier(UN_ARTICLE))}},
    {"trois articles et le maximum",
     ENTREE_DATE + ENTREE_CLIENT + TROIS_ARTICLES,
     AVANT_ARTICLES + NOM + "\n" + ARTICLE + QUESTION + ARTICLE + QUESTION + ARTICLE + QUESTION +
         MAXIMUM + DOCUMENT_TROIS,
     0,
     {fichier(NOM, enFichier(DOCUMENT_TROIS))}},
    {"_1 et _2 pris", EXEMPLE, consoleExemple("Martin20150305_3"), 0,
     plus(pris(2), fichier("Martin20150305_3", FICHIER)), pris(2)},
    {"un trou est rempli",
     EXEMPLE,
     consoleExemple("Martin20150305_2"),
     0,
     {fichier(NOM, "ancienne"), fichier("Martin20150305_2", FICHIER),
      fichier("Martin20150305_3", "ancienne")},
     {fichier(NOM, "ancienne"), fichier("Martin20150305_3", "ancienne")}},
    {"dossier, fifo et lien pendant pris",
     EXEMPLE,
     consoleExemple("Martin20150305_4"),
     0,
     {dossier(NOM), fifo("Martin20150305_2"), lien("Martin20150305_3", "cible"),
      fichier("Martin20150305_4", FICHIER)},
     {dossier(NOM), fifo("Martin20150305_2"), lien("Martin20150305_3", "cible")}},
    {"les 99 noms pris", EXEMPLE,
     AVANT_ARTICLES + "\nErreur : les 99 noms de fichier de cette facture sont déjà pris", 255,
     pris(99), pris(99)},
    {"dossier de travail supprime",
     EXEMPLE,
     AVANT_ARTICLES + NOM + "\nErreur lors de l'ouverture du fichier",
     255,
     {},
     {},
     false,
     {},
     {},
     true},
    {"premiere place d'article impossible",
     EXEMPLE,
     AVANT_ARTICLES + NOM + "\nERREUR ALLOCATION ARTICLE!",
     255,
     {fichier(NOM, "")},
     {},
     true,
     {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "1"}}},
    {"croissance impossible",
     EXEMPLE,
     AVANT_ARTICLES + NOM + "\n" + ARTICLE + QUESTION + "ERREUR ALLOCATION !",
     255,
     {fichier(NOM, "")},
     {},
     true,
     {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "2"}}},
    {"seconde croissance impossible",
     ENTREE_DATE + ENTREE_CLIENT + TROIS_ARTICLES,
     AVANT_ARTICLES + NOM + "\n" + ARTICLE + QUESTION + ARTICLE + QUESTION + "ERREUR ALLOCATION !",
     255,
     {fichier(NOM, "")},
     {},
     true,
     {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "3"}}},
    {"nom pris pendant la creation",
     EXEMPLE,
     AVANT_ARTICLES + NOM + "\nMartin20150305_2\n" +
         consoleExemple("").substr(AVANT_ARTICLES.size() + 1),
     0,
     {fichier(NOM, AUTRE), fichier("Martin20150305_2", FICHIER)},
     {},
     true,
     {{"FACTURE_ESSAI_COURSE", NOM}}},
};

const std::string FIN_DANS_ARTICLE = ENTREE_DATE + ENTREE_CLIENT + "Clavier\n";
const std::string ECRITURE = "\nErreur lors de l'écriture du fichier";

// Starts that a careless operator or a hostile parent can give the program:
// closed standard descriptors, a file size limit with SIGXFSZ at its
// default, a console nobody reads, syncs that fail.
const Cas HOSTILES[] = {
    {.nom = "sortie fermee: le fichier ne tient que la facture",
     .entree = EXEMPLE,
     .sortie = "",
     .statut = 0,
     .apres = {fichier(NOM, FICHIER)},
     .fermes = {1}},
    {.nom = "sortie fermee puis fin dans un article: fichier vide",
     .entree = FIN_DANS_ARTICLE,
     .sortie = "",
     .statut = 255,
     .apres = {fichier(NOM, "")},
     .fermes = {1}},
    {.nom = "entree fermee",
     .entree = EXEMPLE,
     .sortie = DATE + "\nErreur lors de l'encodage de la date",
     .statut = 255,
     .apres = {},
     .fermes = {0}},
    {.nom = "erreurs fermees",
     .entree = EXEMPLE,
     .sortie = consoleExemple(NOM),
     .statut = 0,
     .apres = {fichier(NOM, FICHIER)},
     .fermes = {2}},
    {.nom = "les trois fermes",
     .entree = EXEMPLE,
     .sortie = "",
     .statut = 255,
     .apres = {},
     .fermes = {0, 1, 2}},
    {.nom = "dev null introuvable",
     .entree = EXEMPLE,
     .sortie = "",
     .statut = 255,
     .apres = {},
     .essai = true,
     .environnement = {{"FACTURE_ESSAI_ECHEC_NUL", "1"}},
     .fermes = {0}},
    {.nom = "limite de taille nulle",
     .entree = EXEMPLE,
     .sortie = consoleExemple(NOM) + ECRITURE,
     .statut = 255,
     .apres = {fichier(NOM, "")},
     .limiteTaille = 0},
    {.nom = "limite de taille dans le document",
     .entree = EXEMPLE,
     .sortie = consoleExemple(NOM) + ECRITURE,
     .statut = 255,
     .apres = {fichier(NOM, FICHIER.substr(0, 100))},
     .limiteTaille = 100},
    {.nom = "console sans lecteur",
     .entree = EXEMPLE,
     .sortie = "",
     .statut = 0,
     .apres = {fichier(NOM, FICHIER)},
     .sansLecteur = true},
    {.nom = "console sans lecteur puis fin dans un article",
     .entree = FIN_DANS_ARTICLE,
     .sortie = "",
     .statut = 255,
     .apres = {fichier(NOM, "")},
     .sansLecteur = true},
    {.nom = "sync du fichier en echec",
     .entree = EXEMPLE,
     .sortie = consoleExemple(NOM) + ECRITURE,
     .statut = 255,
     .apres = {fichier(NOM, FICHIER)},
     .essai = true,
     .environnement = {{"FACTURE_ESSAI_ECHEC_SYNC", "1:5"}}},
    {.nom = "sync du dossier refusee par le systeme de fichiers",
     .entree = EXEMPLE,
     .sortie = consoleExemple(NOM),
     .statut = 0,
     .apres = {fichier(NOM, FICHIER)},
     .essai = true,
     .environnement = {{"FACTURE_ESSAI_ECHEC_SYNC", "2:22"}}},
    {.nom = "sync du dossier en echec",
     .entree = EXEMPLE,
     .sortie = consoleExemple(NOM) + ECRITURE,
     .statut = 255,
     .apres = {fichier(NOM, FICHIER)},
     .essai = true,
     .environnement = {{"FACTURE_ESSAI_ECHEC_SYNC", "2:5"}}},
};

class Passage : public testing::TestWithParam<Cas> {};

TEST_P(Passage, consoleStatutEtFichiers) {
    const Cas &cas = GetParam();
    Lancement lancement;
    lancement.argv = {cas.essai ? FACTURE_ESSAI : programmeLivre()};
    lancement.entree = cas.entree;
    lancement.preparation = cas.avant;
    lancement.environnement = cas.environnement;
    lancement.limiteTailleFichier = cas.limiteTaille;
    lancement.supprimerDossierAvantExec = cas.dossierSupprime;
    lancement.descripteursFermes = cas.fermes;
    lancement.sortieSansLecteur = cas.sansLecteur;
    Execution execution = executer(lancement);
    ASSERT_TRUE(execution.termine) << resume(execution);
    EXPECT_EQ(execution.statut, cas.statut);
    EXPECT_OCTETS("", execution.erreurs);
    EXPECT_OCTETS(cas.sortie, execution.sortie);
    if (!cas.dossierSupprime) {
        EXPECT_EQ(decrire(cas.apres), decrire(inventorier(execution.dossier.chemin())));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Passage, testing::ValuesIn(CAS), NOMMER_PAR_DESCRIPTION(Cas));
INSTANTIATE_TEST_SUITE_P(Hostiles, Passage, testing::ValuesIn(HOSTILES),
                         NOMMER_PAR_DESCRIPTION(Cas));

// A slash in the client's name never leads out of the working directory.
TEST(NomDuFichier, barreObliqueRemplacee) {
    Lancement lancement;
    lancement.argv = {programmeLivre()};
    lancement.entree = ENTREE_DATE + "Rue\n1\nMons\n7000\n../AC/DC\n\n\n1/1/1\nA\n1\n1\nn\n";
    Execution execution = executer(lancement);
    EXPECT_EQ(execution.statut, 0) << resume(execution);
    std::vector<Entree> entrees = inventorier(execution.dossier.chemin());
    ASSERT_EQ(entrees.size(), 1u) << decrire(entrees);
    EXPECT_EQ(entrees[0].nom, ".._AC_DC20150305_1");
    EXPECT_NE(execution.sortie.find("adresse email : .._AC_DC20150305_1\n"), std::string::npos);
}

} // namespace
