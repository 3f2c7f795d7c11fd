// The number readers behind the formatted reads. They consume and leave
// exactly what the C library's scanf does for "%d" and "%f" (one character
// of push-back: the first character that does not fit stays unread), and
// also tell what scanf cannot: that a number lies beyond its field's range.
#pragma once

#include "entry/discipline.hpp"

#include <cstdio>

// Reads the next character if it is `attendu`; no white space is skipped.
bool consommer(FILE *flux, int attendu);

Lecture scanEntier(FILE *flux, int32_t *valeur);
Lecture scanReel(FILE *flux, float *valeur);
