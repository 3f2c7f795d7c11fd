// facture-journal inscrire enters an invoice whole or not at all, whatever
// fails on the way: a system call that fails (the test build's seam), a
// full disk (a real file size limit), a ledger folder the clerk cannot
// write. For each: the exact message, the status, what is printed, and
// every file the ledger holds afterwards, no temporary file left.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <unistd.h>

namespace {

const std::string PREMIERE = "Martin20150305_1";
const std::string F = "Autre_1";
const std::string ENTREPRISE = "tva = BE0123456749\niban = BE68539007547034\n";

Lancement inscrire(const std::string &fichier, std::vector<Entree> preparation) {
    return Lancement{.argv = {programmeJournal(), "inscrire", fichier},
                     .preparation = std::move(preparation)};
}

// What a clean run leaves in its folder: every entry of the folder, as a
// preparation can make it again (a name link then a copy of its entry
// rather than a hard link, which the ledger reads the same).
std::vector<Entree> apresUneInscription(const std::string &fichier,
                                        const std::vector<Entree> &preparation) {
    const Execution run = executer(inscrire(fichier, preparation));
    if (run.statut != 0 || !run.erreurs.empty()) {
        throw std::runtime_error("the clean run failed: " + resume(run) + run.erreurs);
    }
    return inventorier(run.dossier.chemin());
}

// The ledger with PREMIERE entered, and F beside it, to be entered.
const std::vector<Entree> &avant() {
    static const std::vector<Entree> entrees = apresUneInscription(
        PREMIERE, {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE),
                   fichier(PREMIERE, attenduDuCorpus("two_articles.fichier")),
                   fichier(F, attenduDuCorpus("one_article.fichier"))});
    return entrees;
}

// The same ledger once F is entered too, by a run where nothing fails.
const std::vector<Entree> &apres() {
    static const std::vector<Entree> entrees = apresUneInscription(F, avant());
    return entrees;
}

// The name links of PREMIERE and F: the SHA-256 of their names, as
// sha256sum gives them.
const std::string NOM_PREMIERE =
    "facturier/noms/6fe5de2270c277b01152b24fb66ce21cb857d75a1d916838b436df855777632d";
const std::string NOM_F =
    "facturier/noms/7a8fac80c0a80ec83380009321728b71c9d2a0cc20b695d8626f23d6f58abbcb";
const std::string ENTREE_F = "facturier/journal/000000002";

enum class Journal {
    Avant,     // as it was
    Apres,     // F entered
    SansNomDeF // F's entry, but not its name link
};

std::vector<Entree> attendu(Journal journal) {
    std::vector<Entree> entrees = journal == Journal::Avant ? avant() : apres();
    if (journal == Journal::SansNomDeF) {
        std::erase_if(entrees, [](const Entree &e) { return e.nom == NOM_F; });
    }
    return entrees;
}

bool estTemporaire(const Entree &entree) {
    return entree.nom.starts_with("facturier/.facture-journal-") && entree.nom.ends_with(".tmp");
}

std::string echec(const std::string &chemin, const std::string &texte) {
    return "facture-journal: " + chemin + ": " + texte + "\n";
}

const std::string NUMERO = F + ": 2015-0002\n";

struct Cas {
    const char *nom;
    std::string panne; // the seam's failures, "appel:rang:nombre,..."
    std::string erreurs;
    std::string sortie; // F's number once it is entered
    Journal apres;
    int temporaires = 0; // hidden temporary files left, each F's entry
    std::optional<off_t> limiteTaille = {};
    bool nobody = false;
    Journal depart = Journal::Avant; // the ledger the run starts from
};

// A run refused with that message on chemin: nothing printed, the ledger
// as it was.
Cas refus(const char *nom, std::string panne, const std::string &chemin, const std::string &texte) {
    return {nom, std::move(panne), echec(chemin, texte), "", Journal::Avant};
}

// In a run that enters F, the calls of the seam come in this order:
// ouvrir 1 F, 2 facturier/entreprise, 3 facturier/clients (none there),
// 4 the last entry, 5 F's name link (none there), 6 the temporary file,
// 7 and 8 the folders journal and noms, each then synced; lier 1 the last
// entry's name link (there already), 2 the entry, 3 F's name link;
// ecrire 1 the entry, 2 standard output; fermer 4 the temporary file;
// examinerChemin 1 to 3 the look-ups that find the last entry, 4 the one
// after a link refused.
const Cas CAS[] = {
    refus("la facture illisible", "ouvrir:1:5", F, "ouverture impossible (Erreur d'entrée/sortie)"),
    refus("le fichier entreprise illisible", "ouvrir:2:13", "facturier/entreprise",
          "lecture non permise (Permission non accordée)"),
    refus("le dossier journal impossible a creer", "creerDossier:1:13", "facturier/journal",
          "création du dossier impossible (Permission non accordée)"),
    refus("le dossier noms impossible a creer", "creerDossier:2:28", "facturier/noms",
          "création du dossier impossible (Aucun espace disponible sur le périphérique)"),
    refus("l'etat d'une inscription illisible", "examinerChemin:1:5", "facturier/journal/000000001",
          "état illisible (Erreur d'entrée/sortie)"),
    refus("la derniere inscription illisible", "ouvrir:4:5", "facturier/journal/000000001",
          "ouverture impossible (Erreur d'entrée/sortie)"),
    refus("le lien du nom de la derniere refuse", "lier:1:31", NOM_PREMIERE,
          "lien du nom impossible (Trop de liens)"),
    {"le lien du nom de la derniere peut-etre pris et la", "lier:1:1", "", NUMERO, Journal::Apres},
    refus("le lien du nom de la derniere peut-etre pris et absent", "lier:1:1,examinerChemin:4:2",
          NOM_PREMIERE, "lien du nom impossible (Opération non permise)"),
    refus("le fichier clients illisible", "ouvrir:3:5", "facturier/clients",
          "ouverture impossible (Erreur d'entrée/sortie)"),
    refus("le nom de la facture illisible", "ouvrir:5:5", NOM_F,
          "ouverture impossible (Erreur d'entrée/sortie)"),
    refus("un dossier sur un systeme en lecture seule", "ouvrir:6:30", F,
          "création impossible dans le dossier « facturier » (Système de fichiers accessible "
          "en lecture seulement)"),
    refus("une ecriture perdue", "ecrire:1:28", F,
          "écriture impossible (Aucun espace disponible sur le périphérique)"),
    refus("une synchronisation refusee", "synchroniser:1:5", F,
          "synchronisation impossible (Erreur d'entrée/sortie)"),
    refus("une fermeture en echec", "fermer:4:122", F,
          "fermeture impossible (Débordement du quota d'espace disque)"),
    refus("une ecriture perdue puis une fermeture en echec donnent la premiere faute",
          "ecrire:1:5,fermer:4:28", F, "écriture impossible (Erreur d'entrée/sortie)"),
    refus("le lien de l'inscription refuse", "lier:2:18", F,
          "inscription impossible dans « " + ENTREE_F +
              " » (Lien physique inter-périphérique invalide)"),
    {"le lien de l'inscription dit pris sans l'etre", "lier:2:17", "", NUMERO, Journal::Apres},
    {"le lien de l'inscription peut-etre pris une fois", "lier:2:1", "", NUMERO, Journal::Apres},
    {"le lien de l'inscription peut-etre pris deux fois", "lier:2:1,lier:4:1", "", NUMERO,
     Journal::Apres},
    refus("le lien de l'inscription peut-etre pris trois fois", "lier:2:1,lier:4:1,lier:6:1", F,
          "inscription impossible dans « " + ENTREE_F + " » (Opération non permise)"),
    // The entry stands without its name link, which the next run adds.
    {"le lien du nom de la nouvelle refuse", "lier:3:5",
     echec(NOM_F, "lien du nom impossible (Erreur d'entrée/sortie)"), "", Journal::SansNomDeF},
    // As sshfs answers a folder's fsync.
    {"les dossiers qui ne se synchronisent pas", "synchroniser:2:38,synchroniser:3:22", "", NUMERO,
     Journal::Apres},
    // The entry is whole and taken: the temporary name that still leads
    // to it is all that is left over.
    {"le fichier temporaire qui ne s'efface pas", "supprimer:1:5", "", NUMERO, Journal::Apres, 1},
    {"la sortie standard en echec", "ecrire:2:32",
     "facture-journal: sortie standard : écriture impossible (Relais brisé (pipe))\n", "",
     Journal::Apres},
    {"un disque plein sous une limite de taille", "",
     echec(F, "écriture impossible (Fichier trop gros)"), "", Journal::Avant, 0, 100},
    // A clerk may not link a file of another's (protected_hardlinks): the
    // entry left without its name link by root stays so.
    {"une inscription sans son nom a lier pour nobody",
     "",
     echec(NOM_F, "lien du nom impossible (Opération non permise)"),
     "",
     Journal::SansNomDeF,
     0,
     {},
     true,
     Journal::SansNomDeF},
    {"un dossier en lecture seule pour nobody",
     "",
     echec(F, "création impossible dans le dossier « facturier » (Permission non accordée)"),
     "",
     Journal::Avant,
     0,
     {},
     true},
};

class InscriptionEntiereOuRien : public testing::TestWithParam<Cas> {};

TEST_P(InscriptionEntiereOuRien, MessageStatutEtJournal) {
    const Cas &ligne = GetParam();
    if (ligne.nobody && geteuid() != 0) {
        GTEST_SKIP() << "only root can start a run as nobody";
    }
    Lancement lancement = inscrire(F, attendu(ligne.depart));
    surLaCouture(&lancement, ligne.panne);
    lancement.limiteTailleFichier = ligne.limiteTaille;
    lancement.enNobody = ligne.nobody;
    // nobody enters the folder and reads the files, and may write none.
    lancement.modeDossier = ligne.nobody ? std::optional<mode_t>(0555) : std::nullopt;
    const Execution run = executer(lancement);
    EXPECT_OCTETS(ligne.erreurs, run.erreurs);
    EXPECT_OCTETS(ligne.sortie, run.sortie);
    EXPECT_EQ(resume(run), ligne.erreurs.empty() ? "exit 0" : "exit 1");
    std::vector<Entree> laisses = inventorier(run.dossier.chemin());
    std::vector<Entree> temporaires;
    std::copy_if(laisses.begin(), laisses.end(), std::back_inserter(temporaires), estTemporaire);
    std::erase_if(laisses, estTemporaire);
    EXPECT_EQ(decrire(attendu(ligne.apres)), decrire(laisses));
    ASSERT_EQ(ligne.temporaires, static_cast<int>(temporaires.size())) << decrire(temporaires);
    for (const Entree &temporaire : temporaires) {
        EXPECT_OCTETS(lireFichier(run.dossier.chemin() + "/" + ENTREE_F), temporaire.contenu);
    }
}

INSTANCIER_TABLE_ESSAI(Cas, InscriptionEntiereOuRien, CAS, panne);

} // namespace
