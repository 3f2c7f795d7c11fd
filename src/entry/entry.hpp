// Console entry: everything the operator types, read under one line
// discipline (see discipline.hpp, which also holds the dropping of a rest
// and the trimming of a line) and checked. Each operation writes its
// prompts to console->sortie and reads console->entree.
#pragma once

#include "core/records.hpp"

// One date prompt and one "%d/%d/%d" read into the date. A line that holds
// a number beyond the 32-bit range, or a read that fails, changes nothing
// and gives false.
bool encoderDate(Console *console, Date *date);

// 1 when the date names a day of the Gregorian calendar, 0 otherwise.
int dateValide(const Date *date);

// The callers' loop: date entry until the date is valid. When input has
// ended or failed with the date still invalid, the run ends with the date
// message.
void saisirDate(Console *console, Date *date);

void encoderClient(Console *console, Client *client);
void encoderArticle(Console *console, Article *article);

// Fills the list, which arrives with one allocated element, and grows it
// one element at a time up to three.
void encoderFacture(Console *console, ListeArticles *liste);
