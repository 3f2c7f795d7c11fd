// One whole invoice run inside the calling process, and the judgement of
// how it ended. The fuzz target and the end-of-input test share it, so that
// both hold the program to one definition of a defined outcome:
//   - status 0, returned: one file, named with sequence number 1, holding
//     the complete invoice, and the console ending with the same document;
//   - status -1: the console ending with one of the program's messages, and
//     the working directory holding what that message leaves (no file
//     before the file is created, the file empty after).
// A run gets a fresh temporary directory as working directory, a console
// reading the given bytes, and an end of run that throws instead of ending
// the process. Afterwards what the run held is released, and every entry
// it left is read before its directory is removed.
#pragma once

#include "support/directory.hpp"

#include <string>
#include <string_view>
#include <vector>

struct IssueFacturation {
    int statut;
    bool parTerminer;            // ended through terminer, not by returning
    std::string sortie;          // every byte written to the console, in order
    std::vector<Entree> laisses; // left in the working directory, by name
};

struct Jugement {
    std::string faute;   // empty when the outcome is defined
    size_t derniersMots; // trailing bytes of the output that are its message or its invoice
};

// Runs one invoice on `entree`; the allocation numbered allocationEnEchec
// (1-based, 0 for none) fails.
IssueFacturation facturerIsolement(std::string_view entree, int allocationEnEchec);

Jugement jugerIssue(const IssueFacturation &issue);
