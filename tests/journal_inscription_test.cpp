// facture-journal inscrire run as a clerk runs it: the numbers it prints,
// its messages, and every file it leaves in the ledger; many clerks at
// once on one folder seen through the folder itself and two sshfs mounts;
// a call killed at each of its system calls, then run again.
#include "support/bytes.hpp"
#include "support/corpus.hpp"
#include "support/pdf_runs.hpp"
#include "support/process.hpp"
#include "support/shared_folder.hpp"
#include "support/system_calls.hpp"

#include "ledger/ledger.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The tests lean on what these files hold. FACTURE must contain the texts 05/03/2015 and Client :
// Martin, which several tests replace. AUTRE must be dated in 2015 and no earlier than FACTURE, or
// entering it second would not give 2015-0002.
const std::string FACTURE = attenduDuCorpus("two_articles.fichier");
const std::string AUTRE = attenduDuCorpus("one_article.fichier");
const std::string ENTREPRISE = "tva = BE0123456749\niban = BE68539007547034\n";

Lancement inscrire(std::vector<std::string> fichiers, std::vector<Entree> preparation) {
    Lancement lancement;
    lancement.argv = {programmeJournal(), "inscrire"};
    lancement.argv.insert(lancement.argv.end(), fichiers.begin(), fichiers.end());
    lancement.preparation = std::move(preparation);
    return lancement;
}

std::vector<Entree> avecFacturier(std::vector<Entree> factures) {
    factures.insert(factures.begin(),
                    {dossier("facturier"), fichier("facturier/entreprise", ENTREPRISE)});
    return factures;
}

// The entries of the ledger's folders, by name.
std::vector<std::string> noms(const std::string &dossier) {
    // directory_iterator gives no order, so the set sorts the names and callers can compare them
    // with an ascending list. Hidden files are listed too, which lets a leftover temporary file
    // show.
    std::set<std::string> trouves;
    for (const auto &entree : std::filesystem::directory_iterator(dossier)) {
        trouves.insert(entree.path().filename());
    }
    return {trouves.begin(), trouves.end()};
}

// Nine digits with leading zeros make the order of the names that of the numbers: 000000009 sorts
// before 000000010, where 9 would sort after 10.
std::string place(size_t ordre) {
    char nom[16];
    snprintf(nom, sizeof nom, "%09zu", ordre);
    return nom;
}

// What a sound ledger of these files, entered in this order, holds: the
// entries 1 … N, each read back whole, of the file at its place, with the
// number of that place in 2015's series; one name link for each, the
// same file as the entry; no temporary file left beside them.
void verifierJournal(const std::string &facturier, const std::vector<std::string> &fichiers) {
    std::vector<std::string> attendus;
    for (size_t i = 1; i <= fichiers.size(); ++i) {
        attendus.push_back(place(i));
    }
    ASSERT_EQ(attendus, noms(facturier + "/journal"));
    ASSERT_EQ(fichiers.size(), noms(facturier + "/noms").size());
    // The links are matched by inode, since their names are not worked out here: a link that is a
    // separate copy of an entry has another inode and fails the look-up below.
    std::set<ino_t> inodes;
    for (const std::string &nom : noms(facturier + "/noms")) {
        struct stat etat {};
        ASSERT_EQ(0, stat((facturier + "/noms/" + nom).c_str(), &etat));
        inodes.insert(etat.st_ino);
    }
    for (size_t i = 1; i <= fichiers.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const std::string chemin = facturier + "/journal/" + place(i);
        Inscription lue{};
        const std::optional<std::string> erreur = lireInscription(lireFichier(chemin), &lue);
        ASSERT_FALSE(erreur.has_value()) << *erreur;
        char numero[16];
        // Holds only for ledgers whose entries are all of 2015, where place and number run
        // together: entry 2 is 2015-0002. A ledger with several years cannot be checked by this
        // function.
        snprintf(numero, sizeof numero, "2015-%04zu", i);
        EXPECT_EQ(numero, lue.numero);
        EXPECT_EQ(i, lue.ordre);
        EXPECT_EQ(fichiers[i - 1], lue.fichier);
        struct stat etat {};
        ASSERT_EQ(0, stat(chemin.c_str(), &etat));
        // One link from journal and one from noms make 2. A temporary name still leading to the
        // entry would make 3, and a name link replaced by a copy would leave 1.
        EXPECT_EQ(2u, etat.st_nlink) << "the entry and its name link, nothing else";
        EXPECT_TRUE(inodes.count(etat.st_ino)) << "no name link leads to it";
    }
    // The list is exact, so the ledger checked may not hold a clients file, and temporary files of
    // killed runs must be removed before the call.
    EXPECT_EQ((std::vector<std::string>{"entreprise", "journal", "noms"}), noms(facturier));
}

// The first lines of the example's entry: a private client, the due date
// thirty days on, as no "delai" is given.
const std::string ENTREE_EXEMPLE = "facture-journal inscription 1\n"
                                   "ordre 1\n"
                                   "numero 2015-0001\n"
                                   "fichier Martin20150305_1\n"
                                   "date 05/03/2015\n"
                                   "echeance 04/04/2015\n"
                                   "client Martin\n"
                                   "tva-client \n";

TEST(Inscrire, chaqueFactureRecoitLeNumeroSuivantEtLeGardeEnsuite) {
    const Execution premiere = executer(
        inscrire({"Martin20150305_1", "Autre_1"},
                 avecFacturier({fichier("Martin20150305_1", FACTURE), fichier("Autre_1", AUTRE)})));
    EXPECT_OCTETS("", premiere.erreurs);
    EXPECT_OCTETS("Martin20150305_1: 2015-0001\nAutre_1: 2015-0002\n", premiere.sortie);
    EXPECT_EQ(0, premiere.statut) << resume(premiere);
    const std::string facturier = premiere.dossier.chemin() + "/facturier";
    verifierJournal(facturier, {"Martin20150305_1", "Autre_1"});
    EXPECT_TRUE(lireFichier(facturier + "/journal/000000001").starts_with(ENTREE_EXEMPLE));

    Lancement encore;
    // After sh -c the first argument is $0, here the earlier run's folder, and the second is $1,
    // the program. cp -a keeps hard links, so the copied entries still have the 2 links
    // verifierJournal demands; a copy that split them would leave 1. The files come back in the
    // other order, one with ./ before it: the output repeats the name as typed, while the number
    // is the one first given.
    encore.argv = {"/bin/sh", "-c",
                   "cp -a \"$0\"/. . && exec \"$1\" inscrire Autre_1 ./Martin20150305_1",
                   premiere.dossier.chemin(), programmeJournal()};
    const Execution seconde = executer(encore);
    EXPECT_OCTETS("", seconde.erreurs);
    EXPECT_OCTETS("Autre_1: 2015-0002\n./Martin20150305_1: 2015-0001\n", seconde.sortie);
    EXPECT_EQ(0, seconde.statut) << resume(seconde);
    verifierJournal(seconde.dossier.chemin() + "/facturier", {"Martin20150305_1", "Autre_1"});
}

struct Refus {
    const char *nom;
    std::vector<Entree> avant; // entered first, by a run of their own
    std::vector<Entree> fichiers;
    std::string erreurs;
};

// Each refusal leaves the ledger as the first run made it.
TEST(Inscrire, ceQuiNePeutEtreInscritEstRefuseLeJournalIntact) {
    const std::string refuseeMemeNom =
        "facture-journal: Martin20150305_1: déjà inscrite sous le numéro 2015-0001 avec "
        "d'autres octets : une facture inscrite ne change pas, une correction est une nouvelle "
        "facture\n";
    std::string plusTot = FACTURE;
    // One day before the last date entered, the nearest that is refused. An equal date is
    // accepted: the shared-folder test enters the same bytes under many names.
    plusTot.replace(plusTot.find("05/03/2015"), 10, "04/03/2015");
    const std::vector<Refus> cas = {
        {"les mêmes nom, d'autres octets",
         {fichier("Martin20150305_1", FACTURE)},
         {fichier("Martin20150305_1", AUTRE)},
         refuseeMemeNom},
        {"une date avant la dernière de l'année",
         {fichier("Martin20150305_1", FACTURE)},
         {fichier("Plus_tot", plusTot)},
         "facture-journal: Plus_tot: datée du 04/03/2015, avant la dernière facture inscrite en "
         "2015 (05/03/2015) : les numéros suivent les dates\n"},
    };
    for (const Refus &ligne : cas) {
        SCOPED_TRACE(ligne.nom);
        const Execution avant = executer(inscrire(nomsDe(ligne.avant), avecFacturier(ligne.avant)));
        ASSERT_EQ(0, avant.statut) << avant.erreurs;
        // The files of this run wait in a folder of their own while the
        // earlier run's folder is copied in, its hard links kept.
        Lancement lancement;
        lancement.preparation = {dossier("n")};
        for (const Entree &entree : ligne.fichiers) {
            lancement.preparation.push_back(fichier("n/" + entree.nom, entree.contenu));
        }
        // The order of the copies matters. In the first row both runs use the name
        // Martin20150305_1: were the new file put straight in the folder, cp -a would overwrite it
        // with the old bytes and there would be nothing to refuse.
        lancement.argv = {"/bin/sh",
                          "-c",
                          "cp -a \"$0\"/. . && cp n/* . && rm -r n && exec \"$1\" inscrire \"$2\"",
                          avant.dossier.chemin(),
                          programmeJournal(),
                          ligne.fichiers[0].nom};
        const Execution apres = executer(lancement);
        EXPECT_OCTETS(ligne.erreurs, apres.erreurs);
        EXPECT_OCTETS("", apres.sortie);
        EXPECT_EQ(1, apres.statut) << resume(apres);
        verifierJournal(apres.dossier.chemin() + "/facturier", nomsDe(ligne.avant));
    }
}

// The invoice's bytes with its date, or its client's name, replaced.
std::string remplacer(std::string octets, const std::string &avant, const std::string &apres) {
    // Only the first occurrence is replaced, and the two texts may differ in length. When the text
    // is absent, find gives npos and replace throws std::out_of_range, so a test cannot run on
    // unchanged bytes.
    octets.replace(octets.find(avant), avant.size(), apres);
    return octets;
}

// Each year numbers from 0001, an earlier year's series going on after a
// later year's entry; a business client's VAT number is kept in the entry,
// a private client has none; a file that cannot be entered stops none of
// the others.
TEST(Inscrire, chaqueAnneeASaSerieEtLeClientEntrepriseSonNumeroDeTva) {
    const std::string durand = remplacer(FACTURE, "Client : Martin", "Client : Durand");
    // Places follow the arguments, numbers follow the years: A_1 is entry 1 and 2015-0001, B_1
    // entry 2 and 2014-0001, C_1 entry 3 and 2015-0002, D_1 entry 4 and 2016-0001, E_1 entry 5 and
    // 2014-0002. Absente_1 takes no place. B_1 passes although it is dated before A_1, as dates
    // are compared within one year only.
    const Execution run = executer(inscrire(
        {"A_1", "Absente_1", "B_1", "C_1", "D_1", "E_1"},
        avecFacturier(
            {fichier("facturier/clients", "BE0403020152 Martin\n"), fichier("A_1", FACTURE),
             fichier("B_1", remplacer(FACTURE, "05/03/2015", "05/03/2014")), fichier("C_1", durand),
             fichier("D_1", remplacer(FACTURE, "05/03/2015", "05/03/2016")),
             fichier("E_1", remplacer(FACTURE, "05/03/2015", "06/03/2014"))})));
    EXPECT_OCTETS("facture-journal: Absente_1: fichier introuvable\n", run.erreurs);
    EXPECT_OCTETS("A_1: 2015-0001\nB_1: 2014-0001\nC_1: 2015-0002\nD_1: 2016-0001\nE_1: "
                  "2014-0002\n",
                  run.sortie);
    EXPECT_EQ(1, run.statut) << resume(run);
    const std::string journal = run.dossier.chemin() + "/facturier/journal/";
    EXPECT_NE(std::string::npos,
              lireFichier(journal + "000000001").find("\ntva-client BE0403020152\n"));
    EXPECT_NE(std::string::npos,
              lireFichier(journal + "000000003").find("\nclient Durand\ntva-client \n"));
    // The last entry carries every year's series as it stands after it.
    Inscription derniere{};
    ASSERT_FALSE(lireInscription(lireFichier(journal + "000000005"), &derniere).has_value());
    ASSERT_EQ(3u, derniere.series.size());
    const std::vector<std::tuple<int32_t, uint32_t, std::string>> attendues = {
        {2014, 2, "06/03/2014"}, {2015, 2, "05/03/2015"}, {2016, 1, "05/03/2016"}};
    // The series come in ascending order of year, not in the order of entry: 2014 is first
    // although A_1 opened 2015 before it.
    for (size_t i = 0; i < attendues.size(); ++i) {
        EXPECT_EQ(attendues[i],
                  std::make_tuple(derniere.series[i].annee, derniere.series[i].dernier,
                                  derniere.series[i].derniereDate));
    }
}

TEST(Inscrire, sansFichierCestLUsage) {
    const Execution run = executer(inscrire({}, {}));
    EXPECT_OCTETS("facture-journal: usage : facture-journal inscrire FICHIER...\n", run.erreurs);
    EXPECT_EQ(2, run.statut);
    EXPECT_DOSSIER(run.dossier.chemin(), {});
}

TEST(Inscrire, uneInscriptionModifieeEstRefusee) {
    const Execution avant = executer(
        inscrire({"Martin20150305_1"}, avecFacturier({fichier("Martin20150305_1", FACTURE)})));
    ASSERT_EQ(0, avant.statut) << avant.erreurs;
    const std::string entree = avant.dossier.chemin() + "/facturier/journal/000000001";
    std::string octets = lireFichier(entree);
    // The new amount has the same form and length, so the field still reads well and the control
    // line has to tell. This entry has one series: twelve lines up to empreinte, serie on 13,
    // controle on 14, the line named in the message.
    octets.replace(octets.find("231.00"), 6, "131.00");
    // r+ writes over the bytes in place without emptying the file, which suits a text of unchanged
    // length. The inode stays the same, so the name link leads to the altered entry too.
    FILE *flux = fopen(entree.c_str(), "r+");
    ASSERT_NE(nullptr, flux);
    fwrite(octets.data(), 1, octets.size(), flux);
    fclose(flux);
    Lancement lancement;
    lancement.argv = {"/bin/sh", "-c", "cp -a \"$0\"/. . && exec \"$1\" inscrire Martin20150305_1",
                      avant.dossier.chemin(), programmeJournal()};
    const Execution run = executer(lancement);
    EXPECT_OCTETS("facture-journal: facturier/journal/000000001: inscription endommagée (ligne 14 "
                  ": « controle » ne correspond pas à l'inscription : elle a été modifiée)\n",
                  run.erreurs);
    EXPECT_EQ(1, run.statut);
    EXPECT_OCTETS("", run.sortie);
}

// ---- Many clerks at once -------------------------------------------------

constexpr int MONTAGES = 2;
// Of the 48 runs of a round, 0 to 23 enter a file each and 24 to 47 share 4 files, six runs to a
// file. A round thus adds 28 entries, and the three rounds 84.
constexpr int PASSAGES = 48;
constexpr int DISTINCTES = 24; // the first runs enter a file each; the others share REPETEES
constexpr int REPETEES = 4;
constexpr int TOURS = 3;

// Run 29 of round 1 gives (29 - 24) % 4 = 1, so T1_commune_1, the same file as runs 25, 33, 37, 41
// and 45. The round in the name keeps later rounds from meeting names already entered.
std::string nomDuPassage(int tour, int passage) {
    return passage < DISTINCTES ? "T" + std::to_string(tour) + "_seule_" + std::to_string(passage)
                                : "T" + std::to_string(tour) + "_commune_" +
                                      std::to_string((passage - DISTINCTES) % REPETEES);
}

TEST(Inscrire, desClercsALaFoisSurUnDossierPartage) {
    if (const std::string raison = raisonSansMontage(); !raison.empty()) {
        GTEST_SKIP() << raison;
    }
    const DossierPartage partage(MONTAGES);
    const std::string racine = partage.vues().front();
    preparerDossier(racine, avecFacturier({}));
    std::vector<std::string> ordre; // the files in the order the ledger took them
    for (int tour = 0; tour < TOURS; ++tour) {
        SCOPED_TRACE("round " + std::to_string(tour));
        std::vector<Poste> postes;
        std::vector<Entree> factures;
        for (int i = 0; i < PASSAGES; ++i) {
            const std::string nom = nomDuPassage(tour, i);
            if (i < DISTINCTES + REPETEES) {
                factures.push_back(fichier(nom, FACTURE));
            }
            // With the folder and two mounts there are three views. Runs 24, 28 and 32 share
            // T0_commune_0 and fall on views 0, 1 and 2, so one file is entered through different
            // views at once.
            postes.push_back({partage.vues()[i % partage.vues().size()], nom});
        }
        preparerDossier(racine, factures);
        Lancement lancement;
        lancement.argv = {"/bin/sh", "-c", "read f && exec \"$0\" inscrire \"$f\"",
                          programmeJournal()};
        lancement.delai = std::chrono::milliseconds(60000);
        for (Poste &poste : postes) {
            // The shell's read reports failure when its input ends without a line feed, and the &&
            // would then keep the program from starting.
            poste.entree += "\n";
        }
        const std::vector<Issue> issues = executerPostes(lancement, postes);
        std::map<std::string, std::string> numeros;
        for (int i = 0; i < PASSAGES; ++i) {
            const std::string nom = nomDuPassage(tour, i);
            SCOPED_TRACE("run " + std::to_string(i) + " in " + postes[i].dossier);
            EXPECT_OCTETS("", issues[i].erreurs);
            EXPECT_EQ(0, issues[i].statut) << resume(issues[i]);
            const std::regex forme(nom + ": (2015-[0-9]{4})\n");
            std::smatch trouve;
            ASSERT_TRUE(std::regex_match(issues[i].sortie, trouve, forme)) << issues[i].sortie;
            // emplace keeps the number already stored for a name, so place points to the one from
            // the first run examined, and later runs of a shared file are compared with it.
            const auto [place, nouveau] = numeros.emplace(nom, trouve[1]);
            EXPECT_EQ(place->second, trouve[1].str()) << "one file, one number";
        }
        std::map<std::string, std::string> parNumero;
        for (const auto &[nom, numero] : numeros) {
            EXPECT_TRUE(parNumero.emplace(numero, nom).second) << "number given twice: " << numero;
        }
        // The map sorts by number, and with four digits text order is numeric order, so the names
        // are appended as the ledger took them: 0001 to 0028 after round 0, 0029 to 0056 after
        // round 1.
        for (const auto &[numero, nom] : parNumero) {
            ordre.push_back(nom);
        }
        verifierJournal(racine + "/facturier", ordre);
    }
}

// ---- Killed at each system call ------------------------------------------

// The system calls of one run, by name, and how many times each is made.
std::map<std::string, int> appelsDe(const std::string &journal) {
    std::map<std::string, int> appels;
    // strace -f may begin a line with a process id, hence the optional digits. A line that resumes
    // an interrupted call begins with <... and does not match, so that call is counted once.
    const std::regex ligne("^(?:[0-9]+ +)?([a-z0-9_]+)\\(", std::regex::multiline);
    for (auto it = std::sregex_iterator(journal.begin(), journal.end(), ligne);
         it != std::sregex_iterator(); ++it) {
        ++appels[(*it)[1]];
    }
    return appels;
}

TEST(Inscrire, tueeAChaqueAppelLaSuivanteAcheveSansTrouNiDoublon) {
    const std::vector<Entree> preparation =
        avecFacturier({fichier("Martin20150305_1", FACTURE), fichier("Autre_1", AUTRE),
                       fichier("Apres_1", AUTRE)});
    // This part runs outside strace, so its calls are neither counted nor killed: the traced run
    // is one that finds a ledger with an entry in it.
    const std::string premiere = "\"$0\" inscrire Martin20150305_1 >/dev/null && ";
    Lancement releve;
    releve.argv = {"/bin/sh", "-c",
                   premiere + "exec " + STRACE + " -f -qq -o strace.log \"$0\" inscrire Autre_1",
                   programmeJournal()};
    releve.preparation = preparation;
    // A sanitized build's leak check cannot run under ptrace.
    releve.environnement = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const Execution reference = executer(releve);
    ASSERT_EQ(0, reference.statut) << reference.erreurs;
    const std::map<std::string, int> appels =
        appelsDe(lireFichier(reference.dossier.chemin() + "/strace.log"));
    ASSERT_TRUE(appels.count("link")) << "the run links its entry";
    int tuees = 0;
    for (const auto &[appel, nombre] : appels) {
        for (int rang = 1; rang <= nombre; ++rang) {
            SCOPED_TRACE(appel + " #" + std::to_string(rang));
            Lancement lancement;
            // strace sends SIGKILL at the chosen occurrence of the call. The semicolon lets the
            // script go on whatever happened, and $? is noted on the error output. Autre_1 is then
            // entered again, and Apres_1 after it shows that the next number is neither skipped
            // nor reused. Temporary names left by the killed run are removed last, because they
            // would upset the folder list and link counts that verifierJournal checks.
            lancement.argv = {
                "/bin/sh", "-c",
                premiere + STRACE + " -f -qq -o /dev/null -e inject=" + appel +
                    ":signal=KILL:when=" + std::to_string(rang) +
                    " \"$0\" inscrire Autre_1; echo \"killed $?\" >&2; \"$0\" inscrire Autre_1 "
                    "&& \"$0\" inscrire Apres_1 && rm -f facturier/.facture-journal-*.tmp",
                programmeJournal()};
            lancement.preparation = preparation;
            lancement.environnement = releve.environnement;
            const Execution run = executer(lancement);
            // A shell reports death by a signal as 128 plus its number, so SIGKILL gives 128 + 9 =
            // 137. strace itself ends by the signal that ended the program it traces.
            tuees += run.erreurs.find("killed 137") != std::string::npos ? 1 : 0;
            // A run killed once its number is printed has printed it.
            const std::string suite = "Autre_1: 2015-0002\nApres_1: 2015-0003\n";
            EXPECT_TRUE(run.sortie == suite || run.sortie == "Autre_1: 2015-0002\n" + suite)
                << echapper(run.sortie);
            EXPECT_EQ(0, run.statut) << run.erreurs;
            verifierJournal(run.dossier.chemin() + "/facturier",
                            {"Martin20150305_1", "Autre_1", "Apres_1"});
        }
    }
    // The checks above also pass when no kill takes place, as the second run then finds Autre_1
    // entered already. This count shows that the injection took effect.
    EXPECT_GT(tuees, 50) << "the runs were killed";
}

} // namespace
