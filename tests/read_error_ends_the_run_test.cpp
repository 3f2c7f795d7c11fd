// A read of standard input that fails (EIO, EAGAIN, EINTR), rather than
// meeting the end of the input, ends the run at the read whose turn it is,
// with the message that end of input gives there when nothing has been
// read: status 255, no later prompt, the invoice file empty where it was
// created. The failed read is never an answer, never taken for no, and
// never tried again. Shown on the shipped program, one read failing at a
// time at every kind of read of a dialogue, strace failing it; and once for
// real, standard input a socket whose read times out between two parts.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/dialogue.hpp"
#include "support/process.hpp"
#include "support/socket_input.hpp"
#include "support/steps.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using dialogue::DATE;
using dialogue::ECHEC_ADRESSE;
using dialogue::ECHEC_ARTICLE;
using dialogue::ECHEC_CONTACT;
using dialogue::ECHEC_DATE;
using dialogue::ENTREE_DATE;
using dialogue::INVITES_CLIENT;
using dialogue::NOM_ARTICLE;
using dialogue::NOM_FICHIER;
using dialogue::PRIX;
using dialogue::QUANTITE;
using dialogue::QUESTION;
using dialogue::REPONSES_CLIENT;
using etapes::PREMIER_NOM;

constexpr const char *STRACE = "/usr/bin/strace";

// What the C library asks of standard input, a regular file, at each read:
// its block. A read that fails is the one that would take the block where
// the failure falls.
constexpr size_t BLOC = 4096;

// The client's answers from the first to the one before `fin`.
std::string client(size_t debut, size_t fin) {
    std::string reponses;
    for (size_t i = debut; i < fin; i++) {
        reponses += REPONSES_CLIENT[i];
    }
    return reponses;
}

// What is written up to the client's read `n`, its prompt included.
std::string jusquAuClient(size_t n) {
    std::string ecrit = DATE;
    for (size_t i = 0; i <= n; i++) {
        ecrit += INVITES_CLIENT[i];
    }
    return ecrit;
}

const std::string CLIENT = client(0, std::size(REPONSES_CLIENT));
// Up to the first designation's prompt, the invoice file created.
const std::string AUX_ARTICLES = jusquAuClient(std::size(INVITES_CLIENT) - 1) + PREMIER_NOM;
const std::string ARTICLES = "Clavier\n25.50\n2\ny\nSouris\n10.00\n20\nn\n";

// The input is cut where a read fails: the bytes before the failure and
// the bytes after it, which no read may take.
struct Cas {
    const char *nom;
    std::string avant;
    std::string apres;
    std::string sortie;
    bool fichierCree; // the run got as far as the invoice file, left empty
};

const Cas CAS[] = {
    {"a la premiere lecture", "", ENTREE_DATE + CLIENT + ARTICLES, DATE + ECHEC_DATE, false},
    {"dans la date", "05/0", "3/2015\n" + CLIENT + ARTICLES, DATE + ECHEC_DATE, false},
    // The date read looks at what follows the year: a complete date is
    // no answer either.
    {"a la fin de ligne de la date", "05/03/2015", "\n" + CLIENT + ARTICLES, DATE + ECHEC_DATE,
     false},
    // The rest of a line is dropped by the read that follows it.
    {"dans le reste de la ligne de date", "05/03/2015 lu", "ndi\n" + CLIENT + ARTICLES,
     jusquAuClient(0) + ECHEC_ADRESSE, false},
    {"dans la rue", ENTREE_DATE + "Rue Ha", "ute\n" + client(1, 8) + ARTICLES,
     jusquAuClient(0) + ECHEC_ADRESSE, false},
    {"dans la localite", ENTREE_DATE + client(0, 2) + "Mo", "ns\n" + client(3, 8) + ARTICLES,
     jusquAuClient(2) + ECHEC_ADRESSE, false},
    // No name prompt: end of input would write it, a read error does not.
    {"dans le code postal", ENTREE_DATE + client(0, 3) + "70", "00\n" + client(4, 8) + ARTICLES,
     jusquAuClient(3) + ECHEC_ADRESSE, false},
    {"dans le reste du code postal", ENTREE_DATE + client(0, 3) + "7000 Cen",
     "tre\n" + client(4, 8) + ARTICLES, jusquAuClient(4) + ECHEC_ADRESSE, false},
    {"dans le nom", ENTREE_DATE + client(0, 4) + "Mar", "tin\n" + client(5, 8) + ARTICLES,
     jusquAuClient(4) + ECHEC_ADRESSE, false},
    {"dans le telephone", ENTREE_DATE + client(0, 5) + "04 1", "23 456\n" + client(6, 8) + ARTICLES,
     jusquAuClient(5) + ECHEC_CONTACT, false},
    {"dans l'adresse email", ENTREE_DATE + client(0, 6) + "mar", "tin\n" + client(7, 8) + ARTICLES,
     jusquAuClient(6) + ECHEC_CONTACT, false},
    {"dans l'anniversaire", ENTREE_DATE + client(0, 7) + "01/0", "1/1980\n" + ARTICLES,
     jusquAuClient(7) + ECHEC_DATE, false},
    {"dans le reste de la ligne d'anniversaire", ENTREE_DATE + client(0, 7) + "01/01/1980 ma",
     "tin\n" + ARTICLES, AUX_ARTICLES + ECHEC_ARTICLE, true},
    {"dans une designation", ENTREE_DATE + CLIENT + "Clav", "ier\n25.50\n2\nn\n",
     AUX_ARTICLES + ECHEC_ARTICLE, true},
    {"dans un prix", ENTREE_DATE + CLIENT + "Clavier\n25.", "50\n2\nn\n",
     AUX_ARTICLES + PRIX + ECHEC_ARTICLE, true},
    // A price refused, then its rest dropped: this drop used to fail
    // without end.
    {"apres un prix refuse", ENTREE_DATE + CLIENT + "Clavier\na", "b\n25.50\n2\nn\n",
     AUX_ARTICLES + PRIX + PRIX + ECHEC_ARTICLE, true},
    {"dans un prix demande de nouveau", ENTREE_DATE + CLIENT + "Clavier\nabc\n2", "5.50\n2\nn\n",
     AUX_ARTICLES + PRIX + PRIX + ECHEC_ARTICLE, true},
    // Never a cut quantity saved.
    {"dans une quantite", ENTREE_DATE + CLIENT + "Clavier\n25.50\n2", "0\nn\n",
     AUX_ARTICLES + PRIX + QUANTITE + ECHEC_ARTICLE, true},
    // Never taken for no.
    {"a la question", ENTREE_DATE + CLIENT + "Clavier\n25.50\n2\n", "n\n",
     AUX_ARTICLES + PRIX + QUANTITE + QUESTION + ECHEC_ARTICLE, true},
    {"dans le reste d'un oui", ENTREE_DATE + CLIENT + "Clavier\n25.50\n2\ny",
     "es\nSouris\n10.00\n20\nn\n",
     AUX_ARTICLES + PRIX + QUANTITE + QUESTION + NOM_ARTICLE + ECHEC_ARTICLE, true},
    {"dans le second article", ENTREE_DATE + CLIENT + "Clavier\n25.50\n2\ny\nSouris\n10.00\n2",
     "0\nn\n",
     AUX_ARTICLES + PRIX + QUANTITE + QUESTION + NOM_ARTICLE + PRIX + QUANTITE + ECHEC_ARTICLE,
     true},
};

// The input of a case: blank lines first, which the date read skips, so
// that the failure falls where a block of standard input begins.
struct EntreeCoupee {
    std::string octets;
    size_t lectureEnEchec; // among the reads of standard input, from 1
};

EntreeCoupee couper(const Cas &cas) {
    const size_t blancs = (BLOC - cas.avant.size() % BLOC) % BLOC;
    return {std::string(blancs, '\n') + cas.avant + cas.apres,
            (blancs + cas.avant.size()) / BLOC + 1};
}

Lancement sousStrace(const std::string &journal, const std::string &octets,
                     const std::vector<std::string> &injection) {
    Lancement lancement;
    lancement.argv = {STRACE, "-f", "-o", journal, "-e", "trace=read"};
    lancement.argv.insert(lancement.argv.end(), injection.begin(), injection.end());
    lancement.argv.push_back(programmeLivre());
    lancement.entree = octets;
    // A sanitized build's leak check cannot run under ptrace.
    lancement.environnement = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    return lancement;
}

// One read call in strace's record of a run.
struct Appel {
    std::string ligne;
    bool deLEntree; // of standard input
    std::string taille;
    bool injecte; // failed by strace
};

std::vector<Appel> lectures(const std::string &journal) {
    static const std::regex lecture(R"(^\d+ +read\((\d+), .*, (\d+)\) += )");
    std::vector<Appel> appels;
    std::istringstream lignes(journal);
    for (std::string ligne; std::getline(lignes, ligne);) {
        std::smatch lu;
        if (std::regex_search(ligne, lu, lecture)) {
            appels.push_back({ligne, lu[1] == "0", lu[2], ligne.ends_with("(INJECTED)")});
        }
    }
    return appels;
}

// The rank, from 1 among all the program's reads, of its n-th read of
// standard input; 0 when there is none. Each read of standard input must
// ask for a whole block.
size_t rangDeLaLecture(const std::vector<Appel> &appels, size_t n) {
    size_t deLEntree = 0;
    for (size_t rang = 1; rang <= appels.size(); rang++) {
        const Appel &appel = appels[rang - 1];
        if (appel.deLEntree) {
            EXPECT_EQ(std::to_string(BLOC), appel.taille) << appel.ligne;
            if (++deLEntree == n) {
                return rang;
            }
        }
    }
    return 0;
}

class ErreurDeLecture : public testing::TestWithParam<std::tuple<Cas, int>> {};

TEST_P(ErreurDeLecture, finitALaLectureEnCoursAvecSonMessage) {
    const auto &[cas, erreur] = GetParam();
    ASSERT_EQ(access(STRACE, X_OK), 0) << "strace is missing: apt-get install strace";
    const EntreeCoupee entree = couper(cas);
    DossierTemporaire traces;
    const std::string journal = traces.chemin() + "/lectures";

    const Execution temoin = executer(sousStrace(journal, entree.octets, {}));
    ASSERT_TRUE(temoin.termine) << resume(temoin) << echapper(temoin.erreurs);
    const size_t rang = rangDeLaLecture(lectures(lireFichier(journal)), entree.lectureEnEchec);
    ASSERT_NE(rang, 0u) << "no read " << entree.lectureEnEchec << " of standard input";

    const std::string injection = std::string("inject=read:error=") + strerrorname_np(erreur) +
                                  ":when=" + std::to_string(rang);
    const Execution execution = executer(sousStrace(journal, entree.octets, {"-e", injection}));
    ASSERT_TRUE(execution.termine) << resume(execution);
    // The read failed is the one meant, and standard input is not read again.
    const std::vector<Appel> appels = lectures(lireFichier(journal));
    ASSERT_GE(appels.size(), rang);
    EXPECT_TRUE(appels[rang - 1].deLEntree && appels[rang - 1].injecte) << appels[rang - 1].ligne;
    for (size_t i = rang; i < appels.size(); i++) {
        EXPECT_FALSE(appels[i].deLEntree) << "read again: " << appels[i].ligne;
    }
    EXPECT_EQ(255, execution.statut);
    EXPECT_OCTETS("", execution.erreurs);
    EXPECT_OCTETS(cas.sortie, execution.sortie);
    const std::vector<Entree> apres =
        cas.fichierCree ? std::vector<Entree>{fichier(NOM_FICHIER, "")} : std::vector<Entree>{};
    EXPECT_EQ(decrire(apres), decrire(inventorier(execution.dossier.chemin())));
}

using cas::PrintTo;

INSTANTIATE_TEST_SUITE_P(Pannes, ErreurDeLecture,
                         testing::Combine(testing::ValuesIn(CAS),
                                          testing::Values(EIO, EAGAIN, EINTR)),
                         [](const auto &info) {
                             return nomDeCas(std::get<0>(info.param).nom) + "_" +
                                    strerrorname_np(std::get<1>(info.param));
                         });

// No injection: the quantity 20 typed in two parts, its second digit sent
// well after the socket's receive timeout. The read gives up with EAGAIN;
// the quantity 2 is not saved, and the run does not wait for the rest.
TEST(ErreurDeLectureReelle, socketDontLaLectureExpireAuMilieuDUneQuantite) {
    const Lancement lancement{.argv = {programmeLivre()}};
    const ExecutionSurSocket execution = executerSurSocket(
        lancement, {.parties = {ENTREE_DATE + CLIENT + "Clavier\n25.50\n2", "0\nn\n"},
                    .pause = 3s,
                    .delaiReception = 200ms});
    ASSERT_TRUE(execution.termine) << resume(execution);
    EXPECT_EQ(1u, execution.partiesEnvoyees) << "the run waited for the second part";
    EXPECT_EQ(255, execution.statut);
    EXPECT_OCTETS("", execution.erreurs);
    EXPECT_OCTETS(AUX_ARTICLES + PRIX + QUANTITE + ECHEC_ARTICLE, execution.sortie);
    EXPECT_EQ(decrire({fichier(NOM_FICHIER, "")}),
              decrire(inventorier(execution.dossier.chemin())));
}

} // namespace
