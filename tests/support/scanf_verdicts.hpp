// What the number readers are judged by when they are compared with
// scanf: scanf's count for a reader's verdict, and the range verdict that
// strtoll and strtof give on the characters scanf consumed.
#pragma once

#include "entry/scan.hpp"

#include <string>

// What scanf returns for no verdict of the readers but out of range.
constexpr int HORS_LIMITES = -2;

// The count scanf would return for one conversion: 1, 0 or EOF; an out of
// range verdict, which scanf never gives, is HORS_LIMITES.
int renduScanf(Lecture lecture);

// Beyond the 32-bit range, as strtoll reads the characters.
bool entierHorsLimites(const std::string &lus);

// Beyond the single-precision range, as strtof reads the characters.
bool reelHorsLimites(const std::string &lus);
