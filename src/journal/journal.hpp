// facture-journal: the firm's ledger of outgoing invoices (ledger.hpp).
// "inscrire FICHIER..." enters each saved invoice and prints its number;
// "liste" shows the ledger and the VAT of each period. Each command reads
// its own arguments (after the command's name) and gives the run's status.
#pragma once

#include "companion/companion.hpp"

// facture-journal inscrire FICHIER... (inscription.cpp).
int commandeInscrire(int argc, char **argv);

// facture-journal liste [--du JJ/MM/AAAA] [--au JJ/MM/AAAA] [--csv]
// (listing.cpp).
int commandeListe(int argc, char **argv);
