#include "journal/journal.hpp"

int commandeInscrire(int, char **) {
    return STATUT_USAGE;
}
