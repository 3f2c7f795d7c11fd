#include "journal/journal.hpp"

int commandeListe(int, char **) {
    return STATUT_USAGE;
}
