// In-process runs of the operations: the console is given as byte streams,
// input bytes in, output bytes out, and the end of a run is caught.
#pragma once

#include "core/records.hpp"

#include <functional>
#include <string>

struct Passage {
    std::string sortie; // every byte written to the console
    std::string reste;  // what the operation left unread of the input
    bool relue;         // the input was read again after a read of it failed
    bool termine;       // the run ended (terminer was called)
    int statut;         // its status when it ended
};

// How the console's input ends after its bytes.
enum class FinEntree { fin, erreur }; // end of input, or a read error (EIO)

// Runs the operation with a console reading `entree`.
Passage passer(const std::string &entree, const std::function<void(Console *)> &operation,
               FinEntree fin = FinEntree::fin);

// An input whose read fails once, with errno `erreur`, when the bytes
// before it have been taken; a read after it, which Passage::relue tells,
// takes the bytes after it.
struct Panne {
    std::string avant;
    int erreur;
    std::string apres;
};

// Runs the operation with a console reading the bytes around the failure.
Passage passer(const Panne &panne, const std::function<void(Console *)> &operation);

// What a writer writes to the console, which holds no input.
std::string ecrit(const std::function<void(Console *)> &ecrire);
