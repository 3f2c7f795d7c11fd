// What facture-pdf's output name leads to, run for real by a shell in a
// fresh folder, so that the command line of each case reads as a clerk
// would type it ("$0" is facture-pdf): a hard link, a descriptor given to
// the program, a redirection of standard output. The invoice itself,
// whatever name leads to it, is never replaced by its PDF; a symbolic link
// is never replaced by a regular file, whatever it leads to; a folder is
// refused. For each: the exact standard error, the status, what standard
// output holds and every entry the folder holds afterwards. None needs
// root.
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const std::string F = "Martin20150305_1";
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
const std::string ANCIEN = "l'ancien PDF\n";

struct Cas {
    const char *nom;
    std::string commande; // run by /bin/sh -c, "$0" being facture-pdf
    std::vector<Entree> avant;
    std::string erreurs;
    int statut;
    std::vector<Entree> apres;
    std::string sortie = "";
};

// The message that refuses an output leading to the invoice F.
std::string laFacture(const std::string &sortie) {
    return "facture-pdf: " + sortie + ": est la facture « " + F +
           " » elle-même : elle n'est pas remplacée par son PDF\n";
}

std::string sansNom(const std::string &sortie) {
    return "facture-pdf: " + sortie +
           ": mène à un fichier qui n'a pas de nom où le remplacer : il n'est pas remplacé\n";
}

const Cas CAS[] = {
    {"la sortie est la facture",
     "exec \"$0\" -o " + F + " " + F,
     {fichier(F, FACTURE)},
     laFacture(F),
     1,
     {fichier(F, FACTURE)}},
    {"la sortie est la facture ecrite autrement",
     "exec \"$0\" -o ./" + F + " " + F,
     {fichier(F, FACTURE)},
     laFacture("./" + F),
     1,
     {fichier(F, FACTURE)}},
    {"la sortie est un lien physique de la facture",
     "ln " + F + " double && exec \"$0\" -o double " + F,
     {fichier(F, FACTURE)},
     laFacture("double"),
     1,
     {fichier(F, FACTURE), fichier("double", FACTURE)}},
    {"la sortie est un lien symbolique vers la facture",
     "exec \"$0\" -o lien " + F,
     {fichier(F, FACTURE), lien("lien", F)},
     laFacture("lien"),
     1,
     {fichier(F, FACTURE), lien("lien", F)}},
    {"le PDF a cote de la facture est un lien vers elle",
     "exec \"$0\" " + F,
     {fichier(F, FACTURE), lien(F + ".pdf", F)},
     laFacture(F + ".pdf"),
     1,
     {fichier(F, FACTURE), lien(F + ".pdf", F)}},
    {"la facture lue par un lien et la sortie est le fichier meme",
     "exec \"$0\" -o cible " + F,
     {fichier("cible", FACTURE), lien(F, "cible")},
     laFacture("cible"),
     1,
     {fichier("cible", FACTURE), lien(F, "cible")}},
    {"la sortie standard ajoute a la facture",
     "exec \"$0\" -o - " + F + " >>" + F,
     {fichier(F, FACTURE)},
     "facture-pdf: sortie standard : est la facture « " + F +
         " » elle-même : le PDF n'y est pas écrit\n",
     1,
     {fichier(F, FACTURE)}},
    {"un lien vers la sortie standard ajoutee a la facture",
     "exec \"$0\" -o sortie " + F + " >>" + F,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/1")},
     laFacture("sortie"),
     1,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/1")}},
    {"un lien vers un fichier ordinaire le fait remplacer et reste",
     "exec \"$0\" -o lien " + F,
     {fichier(F, FACTURE), fichier("envoi.pdf", ANCIEN), lien("lien", "envoi.pdf")},
     "",
     0,
     {fichier(F, FACTURE), fichier("envoi.pdf", UN_PDF), lien("lien", "envoi.pdf")}},
    {"une suite de liens vers un fichier d un autre dossier",
     "exec \"$0\" -o lien " + F,
     {fichier(F, FACTURE), dossier("d"), fichier("d/envoi.pdf", ANCIEN),
      lien("d/relais", "envoi.pdf"), lien("lien", "d/relais")},
     "",
     0,
     {fichier(F, FACTURE), dossier("d"), fichier("d/envoi.pdf", UN_PDF),
      lien("d/relais", "envoi.pdf"), lien("lien", "d/relais")}},
    {"un lien vers la sortie standard redirigee vers un fichier",
     "exec \"$0\" -o sortie " + F + " >envoi.pdf",
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/1")},
     "",
     0,
     {fichier(F, FACTURE), fichier("envoi.pdf", UN_PDF), lien("sortie", "/proc/self/fd/1")}},
    {"un lien vers la sortie standard ajoutee a un fichier le remplace",
     "exec \"$0\" -o sortie " + F + " >>envoi.pdf",
     {fichier(F, FACTURE), fichier("envoi.pdf", ANCIEN), lien("sortie", "/proc/self/fd/1")},
     "",
     0,
     {fichier(F, FACTURE), fichier("envoi.pdf", UN_PDF), lien("sortie", "/proc/self/fd/1")}},
    {"un lien vers la sortie standard qui est un tube y ecrit",
     "exec \"$0\" -o sortie " + F,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/1")},
     "",
     0,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/1")},
     UN_PDF},
    {"un lien vers dev null y ecrit",
     "exec \"$0\" -o nul " + F,
     {fichier(F, FACTURE), lien("nul", "/dev/null")},
     "",
     0,
     {fichier(F, FACTURE), lien("nul", "/dev/null")}},
    {"un lien pendant n est ni suivi ni remplace",
     "exec \"$0\" -o pendant " + F,
     {fichier(F, FACTURE), lien("pendant", "nulle-part")},
     "facture-pdf: pendant: lien qui ne mène à aucun fichier : il n'est ni suivi ni remplacé\n",
     1,
     {fichier(F, FACTURE), lien("pendant", "nulle-part")}},
    {"un lien qui boucle",
     "exec \"$0\" -o boucle " + F,
     {fichier(F, FACTURE), lien("boucle", "boucle")},
     "facture-pdf: boucle: lien impossible à suivre (Trop de niveaux de liens symboliques) : il "
     "n'est pas remplacé\n",
     1,
     {fichier(F, FACTURE), lien("boucle", "boucle")}},
    {"un lien vers un dossier",
     "exec \"$0\" -o lien " + F,
     {fichier(F, FACTURE), dossier("d"), lien("lien", "d")},
     "facture-pdf: lien: est un dossier, pas un PDF : il n'est pas remplacé\n",
     1,
     {fichier(F, FACTURE), dossier("d"), lien("lien", "d")}},
    {"un dossier nomme avec sa barre",
     "exec \"$0\" -o d/ " + F,
     {fichier(F, FACTURE), dossier("d")},
     "facture-pdf: d/: est un dossier, pas un PDF : il n'est pas remplacé\n",
     1,
     {fichier(F, FACTURE), dossier("d")}},
    {"un lien vers un fichier ouvert qui n a plus de nom",
     "exec 3>efface && rm efface && exec \"$0\" -o sortie " + F,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/3")},
     sansNom("sortie"),
     1,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/3")}},
    {"un lien vers un fichier efface dont le nom que donne le noyau est pris",
     "exec 3>efface && rm efface && : >'efface (deleted)' && exec \"$0\" -o sortie " + F,
     {fichier(F, FACTURE), lien("sortie", "/proc/self/fd/3")},
     sansNom("sortie"),
     1,
     {fichier(F, FACTURE), fichier("efface (deleted)", ""), lien("sortie", "/proc/self/fd/3")}},
    {"le terminal d un processus qui n en a pas",
     "exec setsid -w \"$0\" -o /dev/tty " + F,
     {fichier(F, FACTURE)},
     "facture-pdf: /dev/tty: ouverture impossible (Aucun périphérique ou adresse)\n",
     1,
     {fichier(F, FACTURE)}},
};

class SortieDuPdf : public testing::TestWithParam<Cas> {};

TEST_P(SortieDuPdf, ErreursStatutSortieEtFichiersLaisses) {
    const Cas &ligne = GetParam();
    const Execution run = executer(Lancement{
        .argv = {"/bin/sh", "-c", ligne.commande, programmePdf()}, .preparation = ligne.avant});
    verifierIssuePdf(run, ligne.erreurs, ligne.statut, ligne.sortie, ligne.apres);
}

INSTANCIER_TABLE(Cas, SortieDuPdf, CAS);

// A link under the PDF's name that another user left there is not
// followed: the file it leads to, which that user chose, stays as it was.
// Only root can give a link to another user: nobody, and the user whose
// number follows root's.
TEST(SortieDuPdf, unLienDUnAutreUtilisateurNEstPasSuivi) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user (chown -h)";
    }
    for (const char *autre : {"nobody", "1"}) {
        SCOPED_TRACE(autre);
        const Execution run = executer(Lancement{
            .argv = {"/bin/sh", "-c",
                     std::string("chown -h ") + autre + " " + F + ".pdf && exec \"$0\" " + F,
                     programmePdf()},
            .preparation = {fichier(F, FACTURE), fichier("choisi", ANCIEN),
                            lien(F + ".pdf", "choisi")}});
        verifierIssuePdf(
            run,
            "facture-pdf: " + F +
                ".pdf: lien d'un autre utilisateur : il n'est ni suivi ni remplacé\n",
            1, "", {fichier(F, FACTURE), lien(F + ".pdf", "choisi"), fichier("choisi", ANCIEN)});
    }
}

// Two files of two file systems may have one inode number: the output is
// the invoice only when both its device and its inode are the invoice's.
// Two fresh tmpfs mounts number their first files alike; the output is
// written on one, the invoice read on the other, each way round, so that
// either device may have the larger number. Only root can mount them, in
// a mount namespace of the run's own.
TEST(SortieDuPdf, unFichierDAutreSystemeDeMemeInodeEstRemplace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can mount the two file systems";
    }
    for (const auto &[lu, ecrit] : {std::pair{"un", "deux"}, std::pair{"deux", "un"}}) {
        SCOPED_TRACE(std::string(lu) + " -> " + ecrit);
        const std::string facture = std::string(lu) + "/" + F;
        const std::string sortie = std::string(ecrit) + "/envoi.pdf";
        const std::string commande =
            "mkdir un deux && mount -t tmpfs essai un && mount -t tmpfs essai deux && cp " + F +
            " " + facture + " && printf ancien >" + sortie + " && [ \"$(stat -c %i " + facture +
            ")\" = \"$(stat -c %i " + sortie + ")\" ] || exit 99; \"$0\" -o " + sortie + " " +
            facture + "; statut=$?; cp " + sortie +
            " resultat && umount un deux && rmdir un deux && exit $statut";
        const Execution run = executer(Lancement{
            .argv = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", commande, programmePdf()},
            .preparation = {fichier(F, FACTURE)}});
        verifierIssuePdf(run, "", 0, "", {fichier(F, FACTURE), fichier("resultat", UN_PDF)});
    }
}

} // namespace
