// Whole runs of the built program: standard input from a dialogue of the
// corpus, a fresh working directory, then the exact console bytes, the exit
// status, an empty standard error and exactly the entries left in the
// directory. The expected console and file texts are files beside each
// dialogue (tests/corpus/attendus).
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/dialogue.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string &NOM = dialogue::NOM_FICHIER;
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
const std::string ECRITURE_PERDUE = attenduDuCorpus("two_articles_write_lost.console");

// The program built on the test seam, for the rows that inject a failure.
const std::vector<std::string> ESSAI = {FACTURE_ESSAI};

struct Cas {
    const char *nom;
    // The run: its input and surroundings, and its program, the one that
    // ships unless the row names ESSAI. A run under a size limit or as
    // nobody cannot write gcov's counters: the coverage stage leaves such
    // rows out by name, so their names say "limite de taille" or "nobody".
    Lancement lancement;
    std::string sortie;
    int statut;
    std::vector<Entree> apres; // every entry left, with its content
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

std::string console(const std::string &nom) {
    return attenduDuCorpus(nom + ".console");
}

const Cas CAS[] = {
    {.nom = "exemple complet",
     .lancement = {.entree = dialogueDuCorpus("two_articles")},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "un article",
     .lancement = {.entree = dialogueDuCorpus("one_article")},
     .sortie = console("one_article"),
     .statut = 0,
     .apres = {fichier(NOM, attenduDuCorpus("one_article.fichier"))}},
    // The benchmark's dialogue: its floor writes these very texts.
    {.nom = "trois articles puis non",
     .lancement = {.entree = dialogueDuCorpus("three_articles_then_no")},
     .sortie = console("three_articles_then_no"),
     .statut = 0,
     .apres = {fichier(NOM, attenduDuCorpus("three_articles_then_no.fichier"))}},
    {.nom = "trois articles parmi des lignes vides",
     .lancement = {.entree = dialogueDuCorpus("maximum_with_blank_lines")},
     .sortie = console("maximum_with_blank_lines"),
     .statut = 0,
     .apres = {fichier(NOM, attenduDuCorpus("maximum_with_blank_lines.fichier"))}},
    // Rejected dates, a postal code followed by a word, a designation too
    // long, a price with a comma and a decimal quantity: each rest dropped.
    {.nom = "dates refusees et restes de lignes",
     .lancement = {.entree = dialogueDuCorpus("rejected_dates_and_rests")},
     .sortie = console("rejected_dates_and_rests"),
     .statut = 0,
     .apres = {fichier("Martin20150512_1", attenduDuCorpus("rejected_dates_and_rests.fichier"))}},
    {.nom = "date refusee puis acceptee",
     .lancement = {.entree = dialogueDuCorpus("date_rejected_then_accepted")},
     .sortie = console("date_rejected_then_accepted"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "entree vide",
     .lancement = {.entree = dialogueDuCorpus("empty")},
     .sortie = console("empty"),
     .statut = 255,
     .apres = {}},
    {.nom = "fin apres une date refusee",
     .lancement = {.entree = dialogueDuCorpus("eof_after_rejected_date")},
     .sortie = console("eof_after_rejected_date"),
     .statut = 255,
     .apres = {}},
    {.nom = "fin dans le client",
     .lancement = {.entree = dialogueDuCorpus("eof_in_client")},
     .sortie = console("eof_in_client"),
     .statut = 255,
     .apres = {}},
    {.nom = "fin dans un article laisse le fichier vide",
     .lancement = {.entree = dialogueDuCorpus("eof_at_price")},
     .sortie = console("eof_at_price"),
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "fin a la question",
     .lancement = {.entree = dialogueDuCorpus("eof_at_question")},
     .sortie = console("eof_at_question"),
     .statut = 0,
     .apres = {fichier(NOM, attenduDuCorpus("eof_at_question.fichier"))}},
    {.nom = "trois articles et le maximum",
     .lancement = {.entree = dialogueDuCorpus("three_articles_then_yes")},
     .sortie = console("three_articles_then_yes"),
     .statut = 0,
     .apres = {fichier(NOM, attenduDuCorpus("three_articles_then_yes.fichier"))}},
    // A slash in the client's name never leads out of the working directory.
    {.nom = "barre oblique dans le nom",
     .lancement = {.entree = dialogueDuCorpus("slash_in_name")},
     .sortie = console("slash_in_name"),
     .statut = 0,
     .apres = {fichier(".._AC_DC20150305_1", attenduDuCorpus("slash_in_name.fichier"))}},
    // Every rest dropped ends at the newline: each text field keeps the CR
    // typed before it, the client's name too, and so does the file name.
    {.nom = "lignes finies par CR LF",
     .lancement = {.entree = dialogueDuCorpus("crlf_line_ends")},
     .sortie = console("crlf_line_ends"),
     .statut = 0,
     .apres = {fichier("Martin\r20150305_1", attenduDuCorpus("crlf_line_ends.fichier"))}},
    {.nom = "_1 et _2 pris",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .preparation = pris(2)},
     .sortie = console("two_articles_as_3"),
     .statut = 0,
     .apres = plus(pris(2), fichier("Martin20150305_3", FACTURE))},
    {.nom = "un trou est rempli",
     .lancement = {.entree = dialogueDuCorpus("two_articles"),
                   .preparation = {fichier(NOM, "ancienne"),
                                   fichier("Martin20150305_3", "ancienne")}},
     .sortie = console("two_articles_as_2"),
     .statut = 0,
     .apres = {fichier(NOM, "ancienne"), fichier("Martin20150305_2", FACTURE),
               fichier("Martin20150305_3", "ancienne")}},
    {.nom = "dossier, fifo et lien pendant pris",
     .lancement = {.entree = dialogueDuCorpus("two_articles"),
                   .preparation = {dossier(NOM), fifo("Martin20150305_2"),
                                   lien("Martin20150305_3", "cible")}},
     .sortie = console("two_articles_as_4"),
     .statut = 0,
     .apres = {dossier(NOM), fifo("Martin20150305_2"), lien("Martin20150305_3", "cible"),
               fichier("Martin20150305_4", FACTURE)}},
    {.nom = "les 99 noms pris",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .preparation = pris(99)},
     .sortie = console("two_articles_no_name_left"),
     .statut = 255,
     .apres = pris(99)},
    // The shipped program reads no environment: the test seam's variables
    // change nothing of its run.
    {.nom = "variables du programme d'essai sans effet",
     .lancement = {.entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "1"},
                                     {"FACTURE_ESSAI_COURSE", NOM},
                                     {"FACTURE_ESSAI_ECHEC",
                                      "creerExclusif:1:13,synchroniser:1:5"}}},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "dossier de travail supprime",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .supprimerDossierAvantExec = true},
     .sortie = console("two_articles_no_directory"),
     .statut = 255,
     .apres = {}},
    {.nom = "premiere place d'article impossible",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "1"}}},
     .sortie = console("two_articles_no_first_slot"),
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "croissance impossible",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "2"}}},
     .sortie = console("two_articles_no_growth"),
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "seconde croissance impossible",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("three_articles_then_yes"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC_ALLOCATION", "3"}}},
     .sortie = console("three_articles_then_yes_no_second_growth"),
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "nom pris pendant la creation",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_COURSE", NOM}}},
     .sortie = console("two_articles_name_raced"),
     .statut = 0,
     .apres = {fichier(NOM, "facture d'un autre passage\n"), fichier("Martin20150305_2", FACTURE)}},
    // A file server may refuse a lost exclusive creation with another error
    // than EEXIST: SFTP answers EPERM, CIFS may answer EACCES.
    {.nom = "nom pris pendant la creation, refus EPERM",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_COURSE", NOM},
                                     {"FACTURE_ESSAI_ECHEC", "creerExclusif:1:1"}}},
     .sortie = console("two_articles_name_raced"),
     .statut = 0,
     .apres = {fichier(NOM, "facture d'un autre passage\n"), fichier("Martin20150305_2", FACTURE)}},
    {.nom = "nom pris pendant la creation, refus EACCES",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_COURSE", NOM},
                                     {"FACTURE_ESSAI_ECHEC", "creerExclusif:1:13"}}},
     .sortie = console("two_articles_name_raced"),
     .statut = 0,
     .apres = {fichier(NOM, "facture d'un autre passage\n"), fichier("Martin20150305_2", FACTURE)}},
    {.nom = "creation refusee EPERM sans entree",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "creerExclusif:1:1"}}},
     .sortie = console("two_articles_no_directory"),
     .statut = 255,
     .apres = {}},
    {.nom = "creation refusee EACCES sans entree",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "creerExclusif:1:13"}}},
     .sortie = console("two_articles_no_directory"),
     .statut = 255,
     .apres = {}},
    // A read-only file system: an error numbered above EEXIST.
    {.nom = "creation refusee EROFS sans entree",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "creerExclusif:1:30"}}},
     .sortie = console("two_articles_no_directory"),
     .statut = 255,
     .apres = {}},
};

// Starts that a careless operator or a hostile parent can give the program:
// closed standard descriptors, a file size limit with SIGXFSZ at its
// default, a console nobody reads, failing calls of the system, a clerk who
// is not root.
const Cas HOSTILES[] = {
    {.nom = "sortie fermee: le fichier ne tient que la facture",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .descripteursFermes = {1}},
     .sortie = "",
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "sortie fermee puis fin dans un article: fichier vide",
     .lancement = {.entree = dialogueDuCorpus("eof_at_price"), .descripteursFermes = {1}},
     .sortie = "",
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "entree fermee",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .descripteursFermes = {0}},
     .sortie = console("empty"),
     .statut = 255,
     .apres = {}},
    // Reading a directory fails at once: a read error, not an end of input.
    {.nom = "entree est un dossier",
     .lancement = {.entree = "", .entreeDepuis = "."},
     .sortie = console("empty"),
     .statut = 255,
     .apres = {}},
    {.nom = "erreurs fermees",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .descripteursFermes = {2}},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "les trois fermes",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .descripteursFermes = {0, 1, 2}},
     .sortie = "",
     .statut = 255,
     .apres = {}},
    {.nom = "dev null introuvable",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "ouvrir:1:2"}},
                   .descripteursFermes = {0}},
     .sortie = "",
     .statut = 255,
     .apres = {}},
    {.nom = "limite de taille nulle",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .limiteTailleFichier = 0},
     .sortie = ECRITURE_PERDUE,
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "limite de taille dans le document",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .limiteTailleFichier = 100},
     .sortie = ECRITURE_PERDUE,
     .statut = 255,
     .apres = {fichier(NOM, FACTURE.substr(0, 100))}},
    {.nom = "console sans lecteur",
     .lancement = {.entree = dialogueDuCorpus("two_articles"), .sortieSansLecteur = true},
     .sortie = "",
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "console sans lecteur puis fin dans un article",
     .lancement = {.entree = dialogueDuCorpus("eof_at_price"), .sortieSansLecteur = true},
     .sortie = "",
     .statut = 255,
     .apres = {fichier(NOM, "")}},
    {.nom = "sync du fichier en echec",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "synchroniser:1:5"}}},
     .sortie = ECRITURE_PERDUE,
     .statut = 255,
     .apres = {fichier(NOM, FACTURE)}},
    // The directory's sync is best effort once the file's own has succeeded:
    // a file system that cannot sync a directory (EINVAL), or one whose sync
    // fails (EIO), saves the invoice all the same.
    {.nom = "sync du dossier refusee par le systeme de fichiers",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "synchroniser:2:22"}}},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "sync du dossier en echec",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "synchroniser:2:5"}}},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "dossier impossible a ouvrir",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "ouvrir:1:13"}}},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "fermeture du dossier en echec",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "fermer:1:5"}}},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    // NFS and CIFS report a lost write as late as the close.
    {.nom = "fermeture du fichier en echec",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "fermerFlux:1:5"}}},
     .sortie = ECRITURE_PERDUE,
     .statut = 255,
     .apres = {fichier(NOM, FACTURE)}},
    // The close writes what the failed flush left in the buffer.
    {.nom = "vidage du fichier en echec",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "viderFlux:1:28"}}},
     .sortie = ECRITURE_PERDUE,
     .statut = 255,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "etat du fichier ouvert illisible",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "examinerOuvert:1:5"}}},
     .sortie = ECRITURE_PERDUE,
     .statut = 255,
     .apres = {fichier(NOM, FACTURE)}},
    // An entry that cannot be looked at counts as free; its creation is
    // refused all the same.
    {.nom = "entree impossible a examiner",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .preparation = {fichier(NOM, "ancienne")},
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "examiner:1:5"}}},
     .sortie = console("two_articles_name_raced"),
     .statut = 0,
     .apres = {fichier(NOM, "ancienne"), fichier("Martin20150305_2", FACTURE)}},
    // A descriptor whose flags cannot be read is left as it is, /dev/null
    // is not tried (it would fail), and the closed standard input then
    // fails its first read.
    {.nom = "drapeaux de l'entree illisibles",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC",
                                      "drapeauxDescripteur:1:22,ouvrir:1:2"}},
                   .descripteursFermes = {0}},
     .sortie = console("empty"),
     .statut = 255,
     .apres = {}},
    // The same for an error numbered below EBADF: a sandbox that answers
    // EPERM.
    {.nom = "drapeaux de l'entree refuses EPERM",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "drapeauxDescripteur:1:1,ouvrir:1:2"}},
                   .descripteursFermes = {0}},
     .sortie = console("empty"),
     .statut = 255,
     .apres = {}},
    {.nom = "dev null introuvable pour la sortie",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "ouvrir:1:2"}},
                   .descripteursFermes = {1}},
     .sortie = "",
     .statut = 255,
     .apres = {}},
    {.nom = "dev null introuvable pour les erreurs",
     .lancement = {.argv = ESSAI,
                   .entree = dialogueDuCorpus("two_articles"),
                   .environnement = {{"FACTURE_ESSAI_ECHEC", "ouvrir:1:2"}},
                   .descripteursFermes = {2}},
     .sortie = "",
     .statut = 255,
     .apres = {}},
    // A clerk who is not root, in a folder that can be written and entered
    // but not read: the directory cannot be opened for its sync.
    {.nom = "nobody dans une boite de depot 1733 de root",
     .lancement = {.entree = dialogueDuCorpus("two_articles"),
                   .enNobody = true,
                   .modeDossier = 01733},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
    {.nom = "nobody dans son dossier 0300",
     .lancement = {.entree = dialogueDuCorpus("two_articles"),
                   .enNobody = true,
                   .modeDossier = 0300,
                   .dossierANobody = true},
     .sortie = console("two_articles"),
     .statut = 0,
     .apres = {fichier(NOM, FACTURE)}},
};

class BoutEnBout : public testing::TestWithParam<Cas> {};

TEST_P(BoutEnBout, consoleStatutEtFichiers) {
    const Cas &cas = GetParam();
    if (cas.lancement.enNobody && geteuid() != 0) {
        GTEST_SKIP() << "only root can start a run as nobody (CI runs the tests as root)";
    }
    Lancement lancement = cas.lancement;
    if (lancement.argv.empty()) {
        lancement.argv = {programmeLivre()};
    }
    Execution execution = executer(lancement);
    ASSERT_TRUE(execution.termine) << resume(execution);
    EXPECT_EQ(execution.statut, cas.statut);
    EXPECT_OCTETS("", execution.erreurs);
    EXPECT_OCTETS(cas.sortie, execution.sortie);
    if (!cas.lancement.supprimerDossierAvantExec) {
        EXPECT_DOSSIER(execution.dossier.chemin(), cas.apres);
    }
}

// A row's test is named by its description, then the dialogue it types,
// whose expected texts bear the same name (tests/corpus/attendus); a row
// run on the seam program says so at the end.
std::string nomDeLigne(const Cas &cas) {
    const std::string dialogue = nomDuDialogue(cas.lancement.entree);
    return nomDeCas(cas.nom) + (dialogue.empty() ? "" : "__" + dialogue) +
           (cas.lancement.argv == ESSAI ? SUFFIXE_ESSAI : "");
}

INSTANCIER_TABLE_NOMMEE(Runs, BoutEnBout, CAS, nomDeLigne);

INSTANCIER_TABLE_NOMMEE(Hostiles, BoutEnBout, HOSTILES, nomDeLigne);

// The invoice file expected of a dialogue, when its run leaves one.
std::optional<std::string> factureAttendue(const std::string &nom) {
    try {
        return attenduDuCorpus(nom + ".fichier");
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

// Each dialogue of the corpus is the input of a run above, which gives its
// expected console and, where the corpus holds one, its expected file.
TEST(Corpus, ChaqueDialogueEstJugeSurSesTextes) {
    for (const std::string &nom : dialoguesDuCorpus()) {
        const std::string entree = dialogueDuCorpus(nom);
        const std::string sortie = console(nom);
        const std::optional<std::string> facture = factureAttendue(nom);
        const auto laisseLaFacture = [&](const Cas &cas) {
            return !facture || std::any_of(cas.apres.begin(), cas.apres.end(),
                                           [&](const Entree &e) { return e.contenu == *facture; });
        };
        EXPECT_TRUE(std::any_of(std::begin(CAS), std::end(CAS), [&](const Cas &cas) {
            return cas.lancement.entree == entree && cas.sortie == sortie && laisseLaFacture(cas);
        })) << nom;
    }
}

} // namespace
