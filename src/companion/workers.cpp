#include "companion/workers.hpp"

#include "companion/companion.hpp"
#include "companion/signals.hpp"
#include "companion/system.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The byte that opens a mark, then what a mark says: a file's outcome,
// the worker ready, or its unmarked files handed back.
constexpr char MARQUE = '\0';
constexpr char FAIT = '0';
constexpr char RATE = '1';
constexpr char PRET = 'p';
constexpr char RENDU = 'r';

struct Travailleur {
    pid_t pid;
    int tube;                // the read end of its messages, -1 once at their end
    size_t debut;            // its first file
    size_t fin;              // the file after its last
    size_t finis = 0;        // the files it marked
    bool dansMarque = false; // the next byte is a mark's
    bool echec = false;      // a file of its own was not made
    bool pret = false;       // it can make its files
    bool rendu = false;      // it handed back the files it did not mark
    int illisible = 0;       // the error that made its messages unreadable, else 0
    std::string enAttente;   // its messages not yet written out
};

// Where this process is in its files, for abandonner. The first process
// makes its own once every worker has ended: those each worker handed
// back, from the worker of rang on, then those from suivant on.
struct Avancement {
    bool travailleur = false;
    pid_t premier = 0;  // the first process
    size_t enCours = 0; // the file being made
    std::vector<Travailleur> *lances = nullptr;
    size_t rang = 0;
    Fichiers fichiers;
    size_t suivant = 0;
};
Avancement avancement;

size_t nombreDeTravailleurs(size_t fichiers, int travaux) {
    const int permis = travaux > 0 ? travaux : std::max(1, systeme::processeurs());
    const size_t utiles = std::max<size_t>(1, fichiers / FICHIERS_PAR_TRAVAILLEUR);
    return std::min({utiles, static_cast<size_t>(permis), static_cast<size_t>(TRAVAILLEURS_MAX)});
}

#ifdef FACTURE_COUVERTURE
extern "C" void __gcov_dump();
#endif

// A worker ends as a child does: what it wrote is flushed into its pipe,
// and it skips the end of a call, which is the first process's (the
// fonts configuration, the libraries' own ends). In the coverage build
// its counters are written first, as exit(3) would have.
[[noreturn]] void finirTravailleur(int statut) {
    fflush(stderr);
#ifdef FACTURE_COUVERTURE
    (__gcov_dump(), _exit(statut));
#else
    _exit(statut);
#endif
}

// A worker that cannot make its files hands back to the first process,
// through the pipe tube, those it has not marked, and ends.
[[noreturn]] void rendreEtFinir(int tube) {
    fflush(stderr);
    const char marque[] = {MARQUE, RENDU};
    systeme::ecrire(tube, marque, sizeof marque);
    finirTravailleur(STATUT_ECHEC);
}

// In the new worker: it knows no worker of its own, writes its messages
// into the pipe, and gets SIGTERM should the first process die. Where
// either cannot be had, its files go back to the first process. A first
// process already gone leaves it nothing to do: it ends, as the signal
// would have ended it a moment later. The read ends of the earlier
// workers' pipes are not its own.
void preparerTravailleur(int tube, const std::vector<Travailleur> &lances, const sigset_t &masque) {
    oublierTravailleurs();
    avancement.travailleur = true;
    for (const Travailleur &autre : lances) {
        systeme::fermer(autre.tube);
    }
    if (systeme::dupliquer(tube, STDERR_FILENO) < 0) {
        rendreEtFinir(tube);
    }
    systeme::fermer(tube);
    if (systeme::suivreParent(SIGTERM) != 0) {
        rendreEtFinir(STDERR_FILENO);
    }
    if (systeme::parent() != avancement.premier) {
        finirTravailleur(STATUT_ECHEC);
    }
    rendreSignaux(masque);
}

// Starts a worker for the files from debut to fin: gives its process
// number in the first process, which adds it to lances, and 0 in the
// worker, ready for its share; -1 when none can be started. The signals
// a handler cleans up after are held until its slot is written, so that
// no handler can miss it.
pid_t lancer(size_t debut, size_t fin, std::vector<Travailleur> *lances) {
    int tube[2];
    if (systeme::creerTube(tube, O_CLOEXEC) != 0) {
        return -1;
    }
    const sigset_t masque = retenirSignaux();
    const pid_t pid = systeme::bifurquer();
    if (pid == 0) {
        systeme::fermer(tube[0]);
        preparerTravailleur(tube[1], *lances, masque);
        return 0;
    }
    systeme::fermer(tube[1]);
    if (pid > 0) {
        retenirTravailleur(lances->size(), pid);
    }
    rendreSignaux(masque);
    if (pid < 0) {
        systeme::fermer(tube[0]);
        return -1;
    }
    Travailleur travailleur{};
    travailleur.pid = pid;
    travailleur.tube = tube[0];
    travailleur.debut = debut;
    travailleur.fin = fin;
    lances->push_back(travailleur);
    return pid;
}

void recevoirMarque(Travailleur *travailleur, char marque) {
    if (marque == PRET) {
        travailleur->pret = true;
    } else if (marque == RENDU) {
        travailleur->rendu = true;
    } else {
        travailleur->echec |= marque != FAIT;
        ++travailleur->finis;
    }
}

// Takes in what a worker wrote: its messages, and the marks between them.
void recevoir(Travailleur *travailleur, const char *octets, size_t taille) {
    for (size_t i = 0; i < taille; ++i) {
        if (travailleur->dansMarque) {
            recevoirMarque(travailleur, octets[i]);
            travailleur->dansMarque = false;
        } else if (octets[i] == MARQUE) {
            travailleur->dansMarque = true;
        } else {
            travailleur->enAttente += octets[i];
        }
    }
}

// Takes in what the worker wrote since, or the end of its pipe. A read
// that a signal interrupted is made again at the next turn. One that
// fails otherwise leaves the outcome of the worker's later files unknown:
// the worker is stopped (it removes its temporary file), and they are
// reported as such, never as made nor as not made.
void lireTravailleur(Travailleur *travailleur) {
    char octets[4096];
    const ssize_t lus = systeme::lire(travailleur->tube, octets, sizeof octets);
    if (lus > 0) {
        recevoir(travailleur, octets, static_cast<size_t>(lus));
        return;
    }
    if (lus < 0 && errno == EINTR) {
        return;
    }
    if (lus < 0) {
        travailleur->illisible = errno;
        kill(travailleur->pid, SIGTERM);
    }
    systeme::fermer(travailleur->tube);
    travailleur->tube = -1;
}

// Waits for any worker to write or end, and takes in what each wrote.
// One of them at least has not ended. Should poll fail for want of
// memory, the pipes are read in turn instead, the first still open until
// it writes or ends: no worker waits for another, so that each read
// returns; the messages come out in the same order, only later.
void ecouter(std::vector<Travailleur> &lances) {
    std::vector<pollfd> attentes;
    attentes.reserve(lances.size());
    for (const Travailleur &travailleur : lances) {
        attentes.push_back({travailleur.tube, POLLIN, 0});
    }
    if (systeme::guetter(attentes.data(), attentes.size()) < 0 && errno != EINTR) {
        const auto ouvert = [](const pollfd &attente) { return attente.fd >= 0; };
        std::find_if(attentes.begin(), attentes.end(), ouvert)->revents = POLLIN;
    }
    for (size_t i = 0; i < lances.size(); ++i) {
        if (attentes[i].revents != 0) {
            lireTravailleur(&lances[i]);
        }
    }
}

// Whether the worker just started can make its files: it says so first,
// or hands them back, or ends without a word.
bool estPret(std::vector<Travailleur> &lances) {
    const Travailleur &nouveau = lances.back();
    while (!nouveau.pret && !nouveau.rendu && nouveau.tube >= 0) {
        ecouter(lances);
    }
    return nouveau.pret;
}

// How the worker ended, as a message says it: waited for again when a
// signal interrupts the wait.
std::string attendreTravailleur(pid_t pid) {
    int etat = 0;
    pid_t fini = -1;
    do {
        fini = systeme::attendreFin(pid, &etat);
    } while (fini < 0 && errno == EINTR);
    if (fini < 0) {
        return "la fin du processus qui le faisait est inconnue (" + texteErreur(errno) + ")";
    }
    return finDeTravailleur(etat);
}

// The worker of that rank is at its end: its messages are written out,
// its process is waited for, and each file it neither finished nor handed
// back is reported. Gives the status of the files it made.
int conclure(Travailleur &travailleur, size_t rang, Fichiers fichiers) {
    fputs(travailleur.enAttente.c_str(), stderr);
    travailleur.enAttente.clear();
    retenirTravailleur(rang, 0);
    const std::string fin = attendreTravailleur(travailleur.pid);
    const size_t premierNonFait = travailleur.debut + travailleur.finis;
    const std::string texte =
        travailleur.illisible != 0
            ? "PDF incertain : les messages du processus qui le faisait n'ont pu être lus (" +
                  texteErreur(travailleur.illisible) + ")"
            : "PDF non fait : " + fin;
    for (size_t i = premierNonFait; !travailleur.rendu && i < travailleur.fin; ++i) {
        signalerFichier(fichiers[i], texte);
    }
    const bool complet = travailleur.rendu || premierNonFait == travailleur.fin;
    return complet && !travailleur.echec ? STATUT_FAIT : STATUT_ECHEC;
}

// Writes out the workers' messages in the order of their files, as they
// come, until every worker has ended: those of a worker once every
// earlier one has ended, up to the first that handed files back, which
// the first process is yet to make. Gives the rank of that worker, or the
// number of workers.
size_t recueillir(std::vector<Travailleur> &lances, Fichiers fichiers, int *statut) {
    size_t prochain = 0;
    const auto enCours = [](const Travailleur &travailleur) { return travailleur.tube >= 0; };
    while (std::any_of(lances.begin(), lances.end(), enCours)) {
        ecouter(lances);
        for (; prochain < lances.size() && !enCours(lances[prochain]) && !lances[prochain].rendu;
             ++prochain) {
            *statut = std::max(*statut, conclure(lances[prochain], prochain, fichiers));
        }
    }
    return prochain;
}

// Once every worker has ended, from the worker of rang on: each one's
// messages, then the files it handed back, given to faire; then the files
// no worker took. Gives the status of the whole.
int parcourir(size_t rang, const Travail &faire) {
    std::vector<Travailleur> &lances = *avancement.lances;
    int statut = STATUT_FAIT;
    for (avancement.rang = rang; avancement.rang < lances.size(); ++avancement.rang) {
        Travailleur &travailleur = lances[avancement.rang];
        statut = std::max(statut, conclure(travailleur, avancement.rang, avancement.fichiers));
        if (travailleur.rendu) {
            statut = std::max(statut,
                              faire(travailleur.debut + travailleur.finis, travailleur.fin, false));
        }
    }
    if (avancement.suivant < avancement.fichiers.size()) {
        statut = std::max(statut, faire(avancement.suivant, avancement.fichiers.size(), false));
    }
    return statut;
}

// What the first process does of files it can no longer make.
int signalerSansFils(size_t debut, size_t fin, bool) {
    for (size_t i = debut; i < fin; ++i) {
        signalerFichier(avancement.fichiers[i], TEXTE_SANS_FILS);
    }
    return STATUT_ECHEC;
}

} // namespace

int repartir(Fichiers fichiers, int travaux, const Travail &travail) {
    const size_t nombre = nombreDeTravailleurs(fichiers.size(), travaux);
    std::vector<Travailleur> lances;
    avancement.premier = getpid();
    size_t suivant = 0;
    for (size_t i = 0; nombre > 1 && i < nombre; ++i) {
        const size_t fin = fichiers.size() * (i + 1) / nombre;
        const pid_t pid = lancer(suivant, fin, &lances);
        if (pid == 0) {
            finirTravailleur(travail(suivant, fin, true));
        }
        if (pid < 0) {
            break;
        }
        suivant = fin;
        if (!estPret(lances)) {
            break;
        }
    }
    int statut = STATUT_FAIT;
    const size_t premier = recueillir(lances, fichiers, &statut);
    avancement = {false, avancement.premier, 0, &lances, premier, fichiers, suivant};
    return std::max(statut, parcourir(premier, travail));
}

void marquerFichier(bool fait) {
    fputc(MARQUE, stderr);
    fputc(fait ? FAIT : RATE, stderr);
}

void marquerPret() {
    if (avancement.travailleur) {
        fputc(MARQUE, stderr);
        fputc(PRET, stderr);
    }
}

void commencerFichier(size_t rang) {
    avancement.enCours = rang;
}

int faireChacun(Fichiers fichiers, size_t debut, size_t fin, bool marquer,
                const std::function<bool(const std::string &fichier)> &faire) {
    int statut = STATUT_FAIT;
    for (size_t i = debut; i < fin; ++i) {
        commencerFichier(i);
        const bool fait = faire(fichiers[i]);
        if (!fait) {
            statut = STATUT_ECHEC;
        }
        if (marquer) {
            marquerFichier(fait);
        }
    }
    return statut;
}

void abandonner() {
    if (avancement.travailleur) {
        rendreEtFinir(STDERR_FILENO);
    }
    const std::vector<Travailleur> &lances = *avancement.lances;
    const size_t rang = avancement.rang;
    if (rang < lances.size()) {
        signalerSansFils(avancement.enCours, lances[rang].fin, false);
        parcourir(rang + 1, signalerSansFils);
    } else {
        signalerSansFils(avancement.enCours, avancement.fichiers.size(), false);
    }
    exit(STATUT_ECHEC);
}

std::string finDeTravailleur(int etat) {
    if (WIFSIGNALED(etat)) {
        const char *nom = sigabbrev_np(WTERMSIG(etat));
        return std::string("le processus qui le faisait a été arrêté par le signal SIG") +
               (nom != nullptr ? nom : std::to_string(WTERMSIG(etat)));
    }
    return "le processus qui le faisait a fini avant lui (état " +
           std::to_string(WEXITSTATUS(etat)) + ")";
}
