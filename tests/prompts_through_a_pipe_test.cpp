// Standard input and standard output both pipes, as when another program
// drives this one: each prompt must arrive on the output pipe while the
// program waits for its answer, before anything of that answer is written
// (a prompt held in the output buffer makes the wait time out). Shown for
// every kind of read of a whole dialogue, whose third-article yes clears
// nothing on a pipe; and for input closed at the postal code, which ends
// with the address message and status 255. Nothing reaches standard error.
//
// The process harness feeds standard input from a file, which never
// blocks, so this file holds its own pipes and poll loop; the child is
// started with the harness's forker (working directory, process group).
#include "support/bytes.hpp"
#include "support/dialogue.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

constexpr std::chrono::milliseconds ATTENTE{3000};

// The program with a pipe on each standard stream.
struct ProgrammeSurTuyaux {
    ProgrammeSurTuyaux();
    ~ProgrammeSurTuyaux();
    ProgrammeSurTuyaux(const ProgrammeSurTuyaux &) = delete;
    ProgrammeSurTuyaux &operator=(const ProgrammeSurTuyaux &) = delete;

    DossierTemporaire dossier;
    pid_t pid = -1;
    bool recolte = false;
    Descripteur entree;  // written here, read by the program
    Descripteur sortie;  // its standard output, read here
    Descripteur erreurs; // its standard error, read here
    Issue issue;         // sortie and erreurs filled as read
};

// A pipe: returns the reading end, writing end into ecriture.
Descripteur tuyau(Descripteur &ecriture) {
    int bouts[2];
    if (pipe2(bouts, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    ecriture = Descripteur(bouts[1]);
    return Descripteur(bouts[0]);
}

ProgrammeSurTuyaux::ProgrammeSurTuyaux() {
    Descripteur entreeProgramme = tuyau(entree);
    Descripteur sortieProgramme, erreursProgramme;
    sortie = tuyau(sortieProgramme);
    erreurs = tuyau(erreursProgramme);
    Lancement lancement;
    lancement.argv = {programmeLivre()};
    const Branchements b{entreeProgramme.fd(), sortieProgramme.fd(), erreursProgramme.fd(), -1, -1};
    Enfant enfant =
        forker(lancement, dossier.chemin(), b, {entree.fd(), sortie.fd(), erreurs.fd()});
    pid = enfant.pid;
    entreeProgramme.fermer();
    sortieProgramme.fermer();
    erreursProgramme.fermer();
    confirmerDemarrage(enfant);
    fcntl(sortie.fd(), F_SETFL, O_NONBLOCK);
    fcntl(erreurs.fd(), F_SETFL, O_NONBLOCK);
}

ProgrammeSurTuyaux::~ProgrammeSurTuyaux() {
    if (pid > 0 && !recolte) {
        tuerEnfant(pid);
        int statut;
        waitpid(pid, &statut, 0);
    }
}

std::chrono::milliseconds reste(Horloge::time_point echeance) {
    return std::max(
        0ms, std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now()));
}

// Waits at most attente for output, then takes what both pipes hold;
// a pipe at end of file is closed.
void pomper(ProgrammeSurTuyaux &programme, std::chrono::milliseconds attente) {
    pollfd attendus[2];
    nfds_t nombre = 0;
    for (Descripteur *fd : {&programme.sortie, &programme.erreurs}) {
        if (fd->fd() >= 0) {
            attendus[nombre++] = {fd->fd(), POLLIN, 0};
        }
    }
    poll(attendus, nombre, static_cast<int>(attente.count()));
    if (programme.sortie.fd() >= 0 &&
        !lireDisponible(programme.sortie.fd(), programme.issue.sortie)) {
        programme.sortie.fermer();
    }
    if (programme.erreurs.fd() >= 0 &&
        !lireDisponible(programme.erreurs.fd(), programme.issue.erreurs)) {
        programme.erreurs.fermer();
    }
}

// Reads the output until it holds as many bytes as attendu (or the pipe
// closes, or time is up), then compares.
testing::AssertionResult recevoir(ProgrammeSurTuyaux &programme, const std::string &attendu) {
    const auto echeance = Horloge::now() + ATTENTE;
    std::string &recu = programme.issue.sortie;
    while (recu.size() < attendu.size() && programme.sortie.fd() >= 0 &&
           Horloge::now() < echeance) {
        pomper(programme, reste(echeance));
    }
    if (recu == attendu) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "expected " << echapper(attendu) << "\n     got " << echapper(recu);
}

testing::AssertionResult ecrire(ProgrammeSurTuyaux &programme, const std::string &octets) {
    signal(SIGPIPE, SIG_IGN); // a program gone makes write fail, not the test die
    size_t fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = write(programme.entree.fd(), octets.data() + fait, octets.size() - fait);
        if (n < 0 && errno != EINTR) {
            return testing::AssertionFailure() << "cannot write " << echapper(octets);
        }
        fait += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return testing::AssertionSuccess();
}

void recolterSiFini(ProgrammeSurTuyaux &programme, int options) {
    int statut = 0;
    if (!programme.recolte && waitpid(programme.pid, &statut, options) == programme.pid) {
        decoderStatut(statut, programme.issue);
        programme.recolte = true;
    }
}

// Closes the program's input, then reads both pipes to their end and reaps
// it; past the time limit it is killed.
Issue finir(ProgrammeSurTuyaux &programme) {
    programme.entree.fermer();
    const auto echeance = Horloge::now() + ATTENTE;
    while ((programme.sortie.fd() >= 0 || programme.erreurs.fd() >= 0 || !programme.recolte) &&
           Horloge::now() < echeance) {
        pomper(programme, std::min(reste(echeance), 5ms));
        recolterSiFini(programme, WNOHANG);
    }
    if (!programme.recolte) {
        tuerEnfant(programme.pid);
        recolterSiFini(programme, 0);
        programme.issue.delaiDepasse = true;
    }
    programme.sortie.fermer();
    programme.erreurs.fermer();
    return programme.issue;
}

// What the program writes before it waits, then the answer written to it.
struct Pas {
    std::string attendu;
    std::string ecrit;
};

// Writes each answer only once the output is exactly the dialogue so far,
// ending with its prompt; attendu receives that output.
void dialoguer(ProgrammeSurTuyaux &programme, const std::vector<Pas> &pas, std::string &attendu) {
    for (const Pas &p : pas) {
        attendu += p.attendu;
        ASSERT_TRUE(recevoir(programme, attendu)) << "before writing " << echapper(p.ecrit);
        ASSERT_TRUE(ecrire(programme, p.ecrit));
    }
}

const std::string NOM_ARTICLE = "\nVeuillez entrer le nom : ";
const std::string PRIX = "\nVeuillez entrer le prix a l'unite hors TVA : ";
const std::string QUANTITE = "\nVeuillez entrer la quantite desiree : ";

const std::vector<Pas> JUSQUAU_CODE_POSTAL = {
    {dialogue::DATE, "05/03/2015\n"},
    {"Encoage Client\nEntrez la rue :", "Rue Haute\n"},
    {"\nEntrez le numero :", "12\n"},
    {"\nEntrez la localit\xc3\xa9 :", "Mons\n"},
};

const std::vector<Pas> DU_CODE_POSTAL_A_LA_FIN = {
    {"\nEntrez le code postal :", "7000\n"},
    {"\nNom client :", "Martin\n"},
    {"\n Entrez le num\xc3\xa9ro de t\xc3\xa9l. :", "04 123 456\n"},
    {"\nEntrez l'adresse email :", "martin\n"},
    {"\n Anniversaire client :" + dialogue::DATE, "01/01/1980\n"},
    {dialogue::BLOC + "Martin20150305_1\n" + NOM_ARTICLE, "Clavier\n"},
    {PRIX, "25.50\n"},
    {QUANTITE, "2\n"},
    {dialogue::QUESTION, "y\n"},
    {NOM_ARTICLE, "Souris\n"},
    {PRIX, "10.00\n"},
    {QUANTITE, "20\n"},
    {dialogue::QUESTION, "Y\n"},
    {NOM_ARTICLE, "Cable\n"},
    {PRIX, "3.99\n"},
    {QUANTITE, "5\n"},
    {dialogue::QUESTION, "y\n"},
};

TEST(InvitesSurTuyau, ChaqueInviteArriveAvantSaReponse) {
    ProgrammeSurTuyaux programme;
    std::string attendu;
    ASSERT_NO_FATAL_FAILURE(dialoguer(programme, JUSQUAU_CODE_POSTAL, attendu));
    ASSERT_NO_FATAL_FAILURE(dialoguer(programme, DU_CODE_POSTAL_A_LA_FIN, attendu));
    const Issue issue = finir(programme);

    ASSERT_TRUE(issue.termine) << resume(issue);
    EXPECT_EQ(0, issue.statut);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_OCTETS(attendu + dialogue::MAXIMUM + "Ombrelune\n",
                  issue.sortie.substr(0, attendu.size() + dialogue::MAXIMUM.size() + 10));
    EXPECT_TRUE(issue.sortie.ends_with("Prix totale :303.649506")) << echapper(issue.sortie);
    EXPECT_EQ(std::string::npos, issue.sortie.find('\033')) << echapper(issue.sortie);
}

TEST(InvitesSurTuyau, EntreeFermeeAuCodePostal) {
    ProgrammeSurTuyaux programme;
    std::string attendu;
    ASSERT_NO_FATAL_FAILURE(dialoguer(programme, JUSQUAU_CODE_POSTAL, attendu));
    ASSERT_TRUE(recevoir(programme, attendu + "\nEntrez le code postal :"));
    const Issue issue = finir(programme);

    ASSERT_TRUE(issue.termine) << resume(issue);
    EXPECT_EQ(255, issue.statut);
    EXPECT_OCTETS("", issue.erreurs);
    EXPECT_OCTETS(attendu + "\nEntrez le code postal :\nNom client :"
                            "\nErreur lors de l'encodage de l'adresse",
                  issue.sortie);
    EXPECT_EQ(std::string::npos, issue.sortie.find('\033'));
    EXPECT_EQ(decrire({}), decrire(inventorier(programme.dossier.chemin())));
}

} // namespace
