// Catches what an operation writes: to the process's own standard output
// and standard error (fd 1 and fd 2), for the operations that write to the
// console directly, the end of a run caught too; or to a stream it is given.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

struct Capture {
    std::string sortie;  // every byte written to standard output
    std::string erreurs; // every byte written to standard error
    bool termine;        // the run ended
    int statut;          // its status when it ended
};

Capture capturer(const std::function<void()> &operation);

// The bytes `ecrire` writes to the stream it is given.
std::string ecrireDansFlux(const std::function<void(FILE *)> &ecrire);
