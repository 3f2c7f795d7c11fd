// Inside the invoice file: the fixed part of its name, shared by the 99
// candidates of one client and date, and the date's digits in it.
#pragma once

#include "core/records.hpp"

#include <cstddef>

// The date in a name: the year on four digits, the month and the day on
// two.
constexpr size_t CHIFFRES_DATE = 4 + 2 + 2;
// After the client's name: the date digits, "_" and the terminator.
constexpr size_t PLACE_SUFFIXE = CHIFFRES_DATE + 1 + 1;
// Room for the fixed part of any name: the longest client name a record
// holds, then the suffix.
constexpr size_t TAILLE_BASE = (CAPACITE_TEXTE - 1) + PLACE_SUFFIXE;
// Room for a whole name: the fixed part and two digits of sequence number.
constexpr size_t TAILLE_NOM_FICHIER = TAILLE_BASE + 2;

// The year on four digits, the month or the day on two (digits.cpp).
void itoaY(int32_t valeur, char texte[5]);
void itoaDM(int32_t valeur, char texte[3]);

// The client's name with every "/" written as "_", so that the file lands
// in the working directory, then the date as eight digits, year first,
// then "_".
void composerBase(const Date *dateFacture, const char *nom, char base[TAILLE_BASE]);
