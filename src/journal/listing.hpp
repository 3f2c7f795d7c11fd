// facture-journal liste: the ledger in number order, then the sums of the
// periodic VAT return for each month and each quarter that holds entries
// (ledger.hpp, journal.hpp). The ledger is walked, never held: one walk
// measures it (the columns' widths, the sums, the places of each year's
// first and last entry), then one walk a year reads those places alone to
// write its entries, since a late invoice of December may be entered
// after the first of January's. Memory holds the sums of each month and
// two places a year alone, whatever the ledger's size.
//
// The text form is for a console: the columns parted by two blanks, the
// texts to the left and the amounts to the right, each column as wide as
// its widest cell; a private client's VAT number is "-". Then a blank
// line and the sums of each month (AAAA-MM), each quarter (AAAA-T1 …)
// after its months: grid 03 (the base of the 21 % operations) and grid 54
// (the VAT due on them), and for the credits (a Total HTVA below zero)
// grid 49 and grid 64, as positive amounts.
//
// The CSV form (RFC 4180: CRLF line ends, a field quoted when it holds a
// comma, a quote, a CR or a LF, its quotes doubled; UTF-8) is one table
// whose first column says the row's kind: "facture" for an entry (its
// eight fields, the period's empty), "mois" and "trimestre" for the sums
// (the entry's fields empty, then the period and the four grids). The
// amounts are the ledger's, with a point.
#pragma once

#include "ledger/ledger.hpp"

#include <cstdint>
#include <functional>

// What "liste" is asked: the dates of --du and --au as AAAAMMJJ, both
// included, and the form.
struct OptionsListe {
    int64_t du = INT64_MIN;
    int64_t au = INT64_MAX;
    bool csv = false;
};

// The arguments after "liste" read into options; a wrong usage gives its
// message and the usage line, and false.
bool lireOptionsListe(int argc, char **argv, OptionsListe *options);

// A walk of a ledger's places premier … dernier (JUSQU_A_LA_FIN: to its
// last entry), each entry in order handed to its reader: false when the
// ledger cannot be read (its message given). parcourirPlage's, or a test's.
using Parcours = std::function<bool(uint64_t premier, uint64_t dernier,
                                    const std::function<void(const Inscription &)> &)>;

// The listing of the ledger walked by parcourir written on standard
// output; each entered file checked in the current folder: one that is
// missing or whose bytes differ from what was entered gives its message.
// The status: 0, 1 when a file or the ledger or the output failed.
int listerJournal(const OptionsListe &options, const Parcours &parcourir);
