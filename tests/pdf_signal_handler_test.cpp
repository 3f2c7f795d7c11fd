// The handler facture-pdf sets for SIGINT, SIGTERM, SIGHUP and SIGQUIT, run
// in process: it removes the temporary file whose name is held and nothing
// else, then raises the signal again with its default action. The
// end-to-end runs show a real signal ending a run with its temporary file
// removed (pdf_durability_test); here the handler runs where its work can
// be seen step by step, on SIGURG, whose default action is to be ignored,
// held blocked so that the signal raised again stays pending.
#include "companion/temporary_file.hpp"
#include "support/directory.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// The name of an entry, without its folder.
std::string sansDossier(const std::string &chemin) {
    return chemin.substr(chemin.rfind('/') + 1);
}

TEST(GestionnaireDeSignal, OteLeFichierRetenuSeulEtRelanceLeSignal) {
    for (const bool oublie : {false, true}) {
        SCOPED_TRACE(oublie ? "name let go" : "name held");
        const DossierTemporaire dossier;
        std::string nom;
        const int descripteur = creerTemporaire(dossier.chemin(), &nom);
        ASSERT_GE(descripteur, 0);
        close(descripteur);
        if (oublie) {
            oublierTemporaire();
        }
        sigset_t urg;
        sigemptyset(&urg);
        sigaddset(&urg, SIGURG);
        sigset_t ancien;
        sigprocmask(SIG_BLOCK, &urg, &ancien);
        nettoyer(SIGURG);
        sigset_t pendants;
        sigpending(&pendants);
        struct sigaction action {};
        sigaction(SIGURG, nullptr, &action);
        sigprocmask(SIG_SETMASK, &ancien, nullptr);
        EXPECT_EQ(sigismember(&pendants, SIGURG), 1);
        EXPECT_EQ(action.sa_handler, SIG_DFL);
        const std::vector<Entree> laisses =
            oublie ? std::vector<Entree>{fichier(sansDossier(nom), "")} : std::vector<Entree>{};
        EXPECT_EQ(decrire(laisses), decrire(inventorier(dossier.chemin())));
    }
}

} // namespace
