#include "support/scanf_verdicts.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int renduScanf(Lecture lecture) {
    switch (lecture) {
    case Lecture::valeur:
        return 1;
    case Lecture::aucune:
        return 0;
    case Lecture::fin:
    case Lecture::erreur: // scanf's input failure; the readers never give it
        return EOF;
    case Lecture::horsLimites:
        break;
    }
    return HORS_LIMITES;
}

bool entierHorsLimites(const std::string &lus) {
    errno = 0;
    const long long nombre = strtoll(lus.c_str(), nullptr, 10);
    return errno == ERANGE || nombre < INT32_MIN || nombre > INT32_MAX;
}

bool reelHorsLimites(const std::string &lus) {
    return std::isinf(strtof(lus.c_str(), nullptr));
}
