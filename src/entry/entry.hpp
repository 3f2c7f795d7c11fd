// Console entry: everything the operator types, read under one line
// discipline (see discipline.hpp) and checked. Each operation writes its
// prompts to console->sortie and reads console->entree.
#pragma once

#include "core/records.hpp"

// Drops the input up to and including the next newline, or to its end.
int clean_keyboard(Console *console);

// Replaces the first newline of a text taken by a line read with the
// terminator; a text without one ends the run with the trimming message.
void cleanFgets(Console *console, char *texte);

// One date prompt and one "%d/%d/%d" read into the date. A line that holds
// a number beyond the 32-bit range changes nothing and gives false.
bool encoderDate(Console *console, Date *date);

// 1 when the date names a day of the Gregorian calendar, 0 otherwise.
int dateValide(const Date *date);

// The callers' loop: date entry until the date is valid. When input has
// ended with the date still invalid, the run ends with the date message.
void saisirDate(Console *console, Date *date);

void encoderClient(Console *console, Client *client);
void encoderArticle(Console *console, Article *article);

// Fills the list, which arrives with one allocated element, and grows it
// one element at a time up to three.
void encoderFacture(Console *console, ListeArticles *liste);
