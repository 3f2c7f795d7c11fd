#include "pdf/workers.hpp"

#include "pdf/pdf.hpp"
#include "pdf/system.hpp"
#include "pdf/temporary_file.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The workers a signal handler must stop: their process numbers, 0 where
// none. A slot is written with the cleaned-up signals blocked.
volatile sig_atomic_t travailleursConnus[TRAVAILLEURS_MAX];

// The byte that opens a mark, then the outcomes a mark gives.
constexpr char MARQUE = '\0';
constexpr char FAIT = '0';
constexpr char RATE = '1';

struct Travailleur {
    pid_t pid;
    int tube;                // the read end of its messages, -1 once at their end
    size_t debut;            // its first file
    size_t fin;              // the file after its last
    size_t finis = 0;        // the files it marked
    bool dansMarque = false; // the next byte is a file's outcome
    bool echec = false;      // a file of its own was not made
    std::string enAttente;   // its messages not yet written out
};

size_t nombreDeTravailleurs(size_t fichiers, int travaux) {
    const int permis = travaux > 0 ? travaux : std::max(1, systeme::processeurs());
    const size_t utiles = std::max<size_t>(1, fichiers / FICHIERS_PAR_TRAVAILLEUR);
    return std::min({utiles, static_cast<size_t>(permis), static_cast<size_t>(TRAVAILLEURS_MAX)});
}

// In the new worker: it knows no worker of its own, gets SIGTERM should
// the first process die, and writes its messages into the pipe. The read
// ends of the earlier workers' pipes are not its own.
void preparerTravailleur(int tube, const std::vector<Travailleur> &lances, const sigset_t &masque) {
    std::fill(std::begin(travailleursConnus), std::end(travailleursConnus), 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    rendreSignaux(masque);
    for (const Travailleur &autre : lances) {
        close(autre.tube);
    }
    dup2(tube, STDERR_FILENO);
    close(tube);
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
        close(tube[0]);
        preparerTravailleur(tube[1], *lances, masque);
        return 0;
    }
    close(tube[1]);
    if (pid > 0) {
        travailleursConnus[lances->size()] = pid;
    }
    rendreSignaux(masque);
    if (pid < 0) {
        close(tube[0]);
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

// Takes in what a worker wrote: its messages, and the marks between them.
void recevoir(Travailleur *travailleur, const char *octets, size_t taille) {
    for (size_t i = 0; i < taille; ++i) {
        if (travailleur->dansMarque) {
            travailleur->echec |= octets[i] != FAIT;
            ++travailleur->finis;
            travailleur->dansMarque = false;
        } else if (octets[i] == MARQUE) {
            travailleur->dansMarque = true;
        } else {
            travailleur->enAttente += octets[i];
        }
    }
}

// Waits for any worker to write or end, and takes in what each wrote.
void ecouter(std::vector<Travailleur> &lances) {
    std::vector<pollfd> attentes;
    attentes.reserve(lances.size());
    for (const Travailleur &travailleur : lances) {
        attentes.push_back({travailleur.tube, POLLIN, 0});
    }
    poll(attentes.data(), attentes.size(), -1);
    for (size_t i = 0; i < lances.size(); ++i) {
        if (attentes[i].revents == 0) {
            continue;
        }
        char octets[4096];
        const ssize_t lus = systeme::lire(lances[i].tube, octets, sizeof octets);
        if (lus > 0) {
            recevoir(&lances[i], octets, static_cast<size_t>(lus));
        } else {
            close(lances[i].tube);
            lances[i].tube = -1;
        }
    }
}

// The worker of that rank is at its end: its process is waited for, and
// each file it did not finish is reported. Gives its status.
int conclure(const Travailleur &travailleur, size_t rang, Fichiers fichiers) {
    travailleursConnus[rang] = 0;
    int etat = 0;
    waitpid(travailleur.pid, &etat, 0);
    for (size_t i = travailleur.debut + travailleur.finis; i < travailleur.fin; ++i) {
        signalerFichier(fichiers[i], "PDF non fait : " + finDeTravailleur(etat));
    }
    const bool complet = travailleur.debut + travailleur.finis == travailleur.fin;
    return complet && !travailleur.echec ? STATUT_FAIT : STATUT_ECHEC;
}

// Writes out the workers' messages in the order of their files, as they
// come: those of a worker once every earlier one has ended.
int recueillir(std::vector<Travailleur> &lances, Fichiers fichiers) {
    int statut = STATUT_FAIT;
    size_t prochain = 0;
    while (prochain < lances.size()) {
        ecouter(lances);
        for (; prochain < lances.size(); ++prochain) {
            Travailleur &travailleur = lances[prochain];
            fputs(travailleur.enAttente.c_str(), stderr);
            travailleur.enAttente.clear();
            if (travailleur.tube >= 0) {
                break;
            }
            statut = std::max(statut, conclure(travailleur, prochain, fichiers));
        }
    }
    return statut;
}

} // namespace

int repartir(Fichiers fichiers, int travaux, const Travail &travail) {
    const size_t nombre = nombreDeTravailleurs(fichiers.size(), travaux);
    std::vector<Travailleur> lances;
    size_t suivant = 0;
    for (size_t i = 0; nombre > 1 && i < nombre; ++i) {
        const size_t fin = fichiers.size() * (i + 1) / nombre;
        const pid_t pid = lancer(suivant, fin, &lances);
        if (pid == 0) {
            return travail(suivant, fin, true);
        }
        if (pid < 0) {
            break;
        }
        suivant = fin;
    }
    int statut = recueillir(lances, fichiers);
    if (suivant < fichiers.size()) {
        statut = std::max(statut, travail(suivant, fichiers.size(), false));
    }
    return statut;
}

void marquerFichier(bool fait) {
    fputc(MARQUE, stderr);
    fputc(fait ? FAIT : RATE, stderr);
}

void arreterTravailleurs(int signal) {
    for (const sig_atomic_t pid : travailleursConnus) {
        if (pid != 0) {
            kill(pid, signal);
        }
    }
    for (const sig_atomic_t pid : travailleursConnus) {
        if (pid != 0) {
            waitpid(pid, nullptr, 0);
        }
    }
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
