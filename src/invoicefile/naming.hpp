// Inside the invoice file: the fixed part of its name, shared by the 99
// candidates of one client and date.
#pragma once

#include "core/records.hpp"

#include <cstddef>

// Room for the fixed part of any name: a client name of 33 bytes, eight
// date digits, "_" and the terminator, with bytes to spare.
constexpr size_t TAILLE_BASE = 62;
// Room for a whole name: the fixed part and two digits of sequence number.
constexpr size_t TAILLE_NOM_FICHIER = TAILLE_BASE + 2;

// The client's name with every "/" written as "_", so that the file lands
// in the working directory, then the date as eight digits, year first,
// then "_".
void composerBase(const Date *dateFacture, const char *nom, char base[TAILLE_BASE]);
