// The number readers behind the formatted reads "%d" and "%f". However
// long the number, they consume what glibc's scanf consumes, with one
// character of push-back (the first character that does not fit stays
// unread), and store the value it stores, bit for bit, in constant memory.
// They differ from scanf on purpose in two ways:
// - a number beyond its field's range is told apart and stored nowhere,
//   where scanf would wrap it or store an infinity;
// - "inf", "infinity" and "nan", in any case, are not numbers: after the
//   blanks and an optional sign, a letter i or n ends the read with no
//   value, the sign consumed and the letter left unread. scanf takes them
//   as values, and on an unfinished one ("infinit", "na") it has already
//   swallowed the character that broke the word, so the newline after it
//   would go and the operator's next line would be dropped as its rest.
// They stop at the end of their input, whatever ended it, and never read a
// stream again once a read of it has failed: whether it failed is the line
// discipline's to tell (discipline.hpp).
#pragma once

#include <cstdint>
#include <cstdio>

enum class Lecture {
    valeur,      // a value was stored
    aucune,      // the input holds no value of this kind here
    fin,         // input ended before a value
    horsLimites, // a number was read but the field cannot hold it
    erreur,      // a read of the input failed, so nothing taken counts (the discipline's verdict)
};

// Reads the next character if it is `attendu`; no white space is skipped.
bool consommer(FILE *flux, int attendu);

Lecture scanEntier(FILE *flux, int32_t *valeur);
Lecture scanReel(FILE *flux, float *valeur);
