// The console line discipline.
//
// Every answer is one line typed after a prompt, but the reads do not all
// take a whole line: a formatted read ("%d", "%f", "%34s", the date) stops
// after its value and leaves the rest of the line unread, a "%c" read takes
// one character, and a bounded line read may fill its field before the
// newline comes. What a read leaves of its line is pending; the Console
// records whether anything is. Each read below begins the same way: it
// makes the prompt visible (the console may be a pipe, fully buffered),
// then drops the pending rest of the previous read, and only that; so the
// first line typed is the first answer, and a line typed in answer to a
// prompt always reaches that prompt's read. A read that took its newline,
// or met the end of input, leaves nothing pending and nothing is dropped.
//
// A read of the input that fails with an error (a terminal gone, EIO; an
// input left non-blocking or a socket's timeout, EAGAIN; EINTR) is not its
// end, and the C library would read again after it: so the discipline
// tells them apart. The read that meets the failure, in its own bytes or
// in the drop before them, gives erreur (false for a line or a date read)
// whatever it took, and the input is never read again: every later read
// gives the same at once. The caller ends the run there.
#pragma once

#include "core/records.hpp"
#include "entry/scan.hpp"

// "%d": an optional sign and decimal digits, within the 32-bit range.
Lecture lireNombre(Console *console, int32_t *valeur);

// "%f": a finite single-precision number.
Lecture lireNombre(Console *console, float *valeur);

// "%34s": one word of at most 34 bytes.
Lecture lireMot(Console *console, char mot[LONGUEUR_DESIGNATION + 1]);

// "%c": the next character, whatever it is.
Lecture lireCaractere(Console *console, char *caractere);

// A bounded line read into a field of the given capacity, as fgets does;
// false when input ended before the first byte, or on a read error.
bool lireLigne(Console *console, char *texte, int capacite);

// The date pattern "%d/%d/%d" into the three fields, as far as it matches.
// False when one of its numbers lies beyond the 32-bit range, or on a read
// error; the fields are then left as they were.
bool lireDate(Console *console, Date *date);

// True once the input can give nothing more: it has ended or failed.
bool entreeTerminee(const Console *console);

// Drops the input up to and including the next newline, or to its end.
int clean_keyboard(Console *console);

// Replaces the first newline of a text taken by a line read with the
// terminator; a text without one ends the run with the trimming message.
void cleanFgets(Console *console, char *texte);
