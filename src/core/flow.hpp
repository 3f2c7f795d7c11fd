// The invoice flow: one run, from the first prompt to the saved file. The
// core holds it and the records; it calls the three subsystems above it:
// entry, render and invoicefile.
#pragma once

#include "core/records.hpp"

#include <cstdio>

// Everything one run owns, from the first prompt to the saved file. It is
// a record of its own so that a caller which catches the end of a run (the
// fuzz target) can still release what the run held.
struct EtatFacturation {
    Date dateFacture;
    Facture facture;
    FILE *fichier;
};

// Runs one invoice on the console; gives the status the process ends with.
int facturer(Console *console, EtatFacturation *etat);
