// facture-journal COMMANDE ...: the command names which (journal.hpp).
#include "journal/journal.hpp"

#include <cstring>

int main(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], "inscrire") == 0)
        return commandeInscrire(argc - 1, argv + 1);
    if (argc >= 2 && std::strcmp(argv[1], "liste") == 0)
        return commandeListe(argc - 1, argv + 1);
    signaler("usage : facture-journal inscrire FICHIER... | liste [--du JJ/MM/AAAA] [--au "
             "JJ/MM/AAAA] [--csv]");
    return STATUT_USAGE;
}
