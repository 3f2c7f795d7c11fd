// facture-pdf started with standard input, output or error closed: each
// is first opened on /dev/null, so that no file of the run (the invoice,
// the temporary file, the output, a folder) takes its number. A link to
// the closed descriptor's /proc entry then leads to /dev/null, written
// through; without the reopening it would lead nowhere, or to one of the
// program's own files. For each: the exact standard error (when it is
// open), the status, standard output and every entry left.
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

namespace {

const std::string F = "Martin20150305_1";
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");

struct Cas {
    const char *nom;
    std::vector<int> fermes;
    std::vector<std::string> arguments;
    std::vector<Entree> avant;
    std::string erreurs;
    int statut;
    std::vector<Entree> apres;
    std::string sortie = "";
    std::string panne = ""; // the system call the test build fails
};

const Cas CAS[] = {
    {"entree fermee un lien vers elle mene a dev null",
     {0},
     {"-o", "entree", F},
     {fichier(F, FACTURE), lien("entree", "/proc/self/fd/0")},
     "",
     0,
     {fichier(F, FACTURE), lien("entree", "/proc/self/fd/0")}},
    {"entree fermee les messages et le PDF a leur place",
     {0},
     {"absent", F},
     {fichier(F, FACTURE)},
     "facture-pdf: absent: fichier introuvable\n",
     1,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"sortie fermee o tiret ecrit dans dev null",
     {1},
     {"-o", "-", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE)}},
    {"sortie fermee les messages et le PDF a leur place",
     {1},
     {F, "absent"},
     {fichier(F, FACTURE)},
     "facture-pdf: absent: fichier introuvable\n",
     1,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"erreurs fermees un lien vers elles mene a dev null",
     {2},
     {"-o", "erreurs", F},
     {fichier(F, FACTURE), lien("erreurs", "/proc/self/fd/2")},
     "",
     0,
     {fichier(F, FACTURE), lien("erreurs", "/proc/self/fd/2")}},
    {"erreurs fermees o tiret ecrit le PDF sur la sortie",
     {2},
     {"-o", "-", F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE)},
     UN_PDF},
    {"les trois fermes",
     {0, 1, 2},
     {F},
     {fichier(F, FACTURE)},
     "",
     0,
     {fichier(F, FACTURE), fichier(F + ".pdf", UN_PDF)}},
    {"dev null qui ne s ouvre pas a la place de l entree",
     {0},
     {F},
     {fichier(F, FACTURE)},
     "facture-pdf: /dev/null: ouverture impossible à la place d'un descripteur standard fermé "
     "(Trop de fichiers ouverts)\n",
     1,
     {fichier(F, FACTURE)},
     "",
     "ouvrir:1:24"},
};

class DescripteursStandardFermes : public testing::TestWithParam<Cas> {};

TEST_P(DescripteursStandardFermes, SontRouvertsSurDevNull) {
    const Cas &ligne = GetParam();
    Lancement lancement = lancementPdf(ligne.arguments, ligne.avant);
    lancement.descripteursFermes = ligne.fermes;
    surLaCouture(&lancement, ligne.panne);
    verifierIssuePdf(executer(lancement), ligne.erreurs, ligne.statut, ligne.sortie, ligne.apres);
}

INSTANCIER_TABLE_ESSAI(Cas, DescripteursStandardFermes, CAS, panne);

} // namespace
