// The sharing of a batch among worker processes, run in process with a
// work of the test's own in place of the making of PDFs: how many workers
// a call starts and which files each takes, the order in which their
// messages come out whatever order they end in, the status of the whole,
// the files of a worker that died, and the signal handler stopping the
// workers and waiting for them.
#include "pdf/pdf.hpp"
#include "pdf/temporary_file.hpp"
#include "pdf/workers.hpp"
#include "support/bytes.hpp"
#include "support/directory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The names f0, f1... as a call's arguments give them.
struct Noms {
    std::vector<std::string> textes;
    std::vector<const char *> arguments;
};

Noms fichiers(size_t nombre) {
    Noms noms;
    for (size_t i = 0; i < nombre; ++i) {
        noms.textes.push_back("f" + std::to_string(i));
    }
    for (const std::string &texte : noms.textes) {
        noms.arguments.push_back(texte.c_str());
    }
    return noms;
}

// What a call of repartir wrote on standard error, and its status.
struct Repartition {
    std::string erreurs;
    int statut;
};

// repartir returns in each worker too, which then ends at once, as the
// program's workers end, rather than go on with the tests.
Repartition repartirEnCapturant(const Noms &noms, int travaux, const Travail &travail) {
    testing::internal::CaptureStderr();
    const pid_t premier = getpid();
    const int statut = repartir(noms.arguments, travaux, travail);
    if (getpid() != premier) {
        _exit(statut);
    }
    return {testing::internal::GetCapturedStderr(), statut};
}

// A work that says which files it was given, and whether in a worker.
int direSaPart(size_t debut, size_t fin, bool marquer) {
    marquerPret();
    signaler("part " + std::to_string(debut) + "-" + std::to_string(fin) +
             (marquer ? " dans un travailleur" : " dans le processus"));
    for (size_t i = debut; i < fin; ++i) {
        if (marquer) {
            marquerFichier(true);
        }
    }
    return STATUT_FAIT;
}

struct Partage {
    const char *titre;
    size_t fichiers;
    int travaux;
    const char *processeurs; // what the seam gives, for travaux 0
    std::string erreurs;
};

const Partage PARTAGES[] = {
    {"trop peu de fichiers pour deux", 7, 4, "1", "facture-pdf: part 0-7 dans le processus\n"},
    {"un seul processus demande", 40, 1, "8", "facture-pdf: part 0-40 dans le processus\n"},
    {"deux parts de quatre", 8, 4, "1",
     "facture-pdf: part 0-4 dans un travailleur\nfacture-pdf: part 4-8 dans un travailleur\n"},
    {"des parts inegales", 14, 3, "1",
     "facture-pdf: part 0-4 dans un travailleur\nfacture-pdf: part 4-9 dans un travailleur\n"
     "facture-pdf: part 9-14 dans un travailleur\n"},
    {"un par processeur", 100, 0, "2",
     "facture-pdf: part 0-50 dans un travailleur\nfacture-pdf: part 50-100 dans un "
     "travailleur\n"},
    {"aucun processeur connu", 100, 0, "0", "facture-pdf: part 0-100 dans le processus\n"},
};

TEST(Travailleurs, ChaqueAppelPartageSesFichiersEnPartsConsecutives) {
    for (const Partage &cas : PARTAGES) {
        SCOPED_TRACE(cas.titre);
        setenv("FACTURE_PDF_ESSAI_PROCESSEURS", cas.processeurs, 1);
        const Repartition fait =
            repartirEnCapturant(fichiers(cas.fichiers), cas.travaux, direSaPart);
        EXPECT_OCTETS(cas.erreurs, fait.erreurs);
        EXPECT_EQ(fait.statut, STATUT_FAIT);
    }
    unsetenv("FACTURE_PDF_ESSAI_PROCESSEURS");
}

// At most TRAVAILLEURS_MAX workers, however many files and processors.
TEST(Travailleurs, PasPlusQueLeMaximum) {
    setenv("FACTURE_PDF_ESSAI_PROCESSEURS", "1000", 1);
    const Repartition fait = repartirEnCapturant(fichiers(1000), 0, direSaPart);
    unsetenv("FACTURE_PDF_ESSAI_PROCESSEURS");
    size_t parts = 0;
    for (size_t ligne = fait.erreurs.find(" dans un travailleur"); ligne != std::string::npos;
         ligne = fait.erreurs.find(" dans un travailleur", ligne + 1)) {
        ++parts;
    }
    EXPECT_EQ(parts, static_cast<size_t>(TRAVAILLEURS_MAX)) << fait.erreurs;
}

// The first worker is the slowest and the last the quickest: the messages
// still come out in the order of the files, each whole.
TEST(Travailleurs, LesMessagesSortentDansLOrdreDesFichiers) {
    const Noms noms = fichiers(12);
    const Travail travail = [&](size_t debut, size_t fin, bool) {
        marquerPret();
        std::this_thread::sleep_for(std::chrono::milliseconds(60 * (12 - debut) / 4));
        for (size_t i = debut; i < fin; ++i) {
            signalerFichier(noms.textes[i], "message");
            marquerFichier(true);
        }
        return STATUT_FAIT;
    };
    const Repartition fait = repartirEnCapturant(noms, 3, travail);
    std::string attendu;
    for (const std::string &nom : noms.textes) {
        attendu += "facture-pdf: " + nom + ": message\n";
    }
    EXPECT_OCTETS(attendu, fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_FAIT);
}

// The status of the whole comes from the marks: one file not made in one
// worker makes it 1.
TEST(Travailleurs, UnFichierNonFaitDonneUn) {
    const Travail travail = [](size_t debut, size_t fin, bool) {
        marquerPret();
        for (size_t i = debut; i < fin; ++i) {
            marquerFichier(i != 6);
        }
        return STATUT_FAIT;
    };
    const Repartition fait = repartirEnCapturant(fichiers(8), 2, travail);
    EXPECT_OCTETS("", fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_ECHEC);
}

// A worker that dies after its first file: each of its other files is
// reported, in its place among the messages, and the call gives 1.
TEST(Travailleurs, LesFichiersDUnTravailleurMortSontSignales) {
    const Noms noms = fichiers(12);
    const Travail travail = [&](size_t debut, size_t fin, bool) {
        marquerPret();
        for (size_t i = debut; i < fin; ++i) {
            signalerFichier(noms.textes[i], "fait");
            marquerFichier(true);
            if (debut == 4) {
                raise(SIGKILL);
            }
        }
        return STATUT_FAIT;
    };
    const Repartition fait = repartirEnCapturant(noms, 3, travail);
    std::string attendu;
    for (size_t i = 0; i < noms.textes.size(); ++i) {
        attendu += "facture-pdf: " + noms.textes[i] +
                   (i < 5 || i >= 8 ? ": fait\n"
                                    : ": PDF non fait : le processus qui le faisait a été arrêté "
                                      "par le signal SIGKILL\n");
    }
    EXPECT_OCTETS(attendu, fait.erreurs);
    EXPECT_EQ(fait.statut, STATUT_ECHEC);
}

struct Fin {
    const char *titre;
    int etat;
    std::string texte;
};

TEST(Travailleurs, LaFinDUnTravailleurDite) {
    const Fin FINS[] = {
        {"un signal", SIGTERM, "le processus qui le faisait a été arrêté par le signal SIGTERM"},
        {"un signal sans nom", SIGRTMIN + 1,
         "le processus qui le faisait a été arrêté par le signal SIG" +
             std::to_string(SIGRTMIN + 1)},
        {"une fin trop tot", W_EXITCODE(3, 0),
         "le processus qui le faisait a fini avant lui (état 3)"},
    };
    for (const Fin &fin : FINS) {
        SCOPED_TRACE(fin.titre);
        EXPECT_EQ(finDeTravailleur(fin.etat), fin.texte);
    }
}

// The handler, called while the workers wait, sends each the signal and
// waits for its end before it returns. It runs here in a thread of the
// test's that holds SIGTERM blocked, so that the signal it raises again
// stays pending there; the workers, at SIGTERM's default action, die of
// it.
TEST(Travailleurs, LeGestionnaireArreteChaqueTravailleurEtLAttend) {
    const DossierTemporaire dossier;
    const std::string pids = dossier.chemin() + "/pids";
    const Travail travail = [&](size_t, size_t, bool) {
        marquerPret();
        std::ofstream(pids, std::ios::app) << getpid() << '\n';
        pause();
        return STATUT_FAIT;
    };
    struct sigaction ancienne {};
    sigaction(SIGTERM, nullptr, &ancienne);
    signal(SIGTERM, SIG_DFL);
    std::vector<pid_t> arretes;
    std::thread gestionnaire([&] {
        sigset_t terme;
        sigemptyset(&terme);
        sigaddset(&terme, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &terme, nullptr);
        for (int essai = 0; essai < 1000 && arretes.size() < 2; ++essai) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            arretes.clear();
            std::ifstream lus(pids);
            for (pid_t pid = 0; lus >> pid;) {
                arretes.push_back(pid);
            }
        }
        nettoyer(SIGTERM);
        for (const pid_t pid : arretes) {
            EXPECT_NE(kill(pid, 0), 0) << "worker " << pid << " not reaped by the handler";
        }
    });
    const Repartition fait = repartirEnCapturant(fichiers(8), 2, travail);
    gestionnaire.join();
    sigaction(SIGTERM, &ancienne, nullptr);
    EXPECT_EQ(arretes.size(), 2u);
    EXPECT_EQ(fait.statut, STATUT_ECHEC);
}

} // namespace
