// A run whose standard input is one end of a stream socket with a receive
// timeout, as a program that drives this one over a socket may leave it.
// The harness sends the answers in parts, waiting after each part but the
// last while it reads what the program writes; a wait longer than the
// timeout makes the program's read give up with EAGAIN, a real read error
// with no injection. Once every part is sent, or the program has ended,
// the harness closes its end: the program then sees end of input.
// Everything else is as for executer() (process.hpp): a fresh directory
// prepared beforehand, the output and standard error captured, the time
// limit of the Lancement over the whole run.
#pragma once

#include "support/process.hpp"

#include <chrono>
#include <string>
#include <vector>

struct EnvoiEnParties {
    std::vector<std::string> parties;
    std::chrono::milliseconds pause;          // after each part but the last
    std::chrono::milliseconds delaiReception; // SO_RCVTIMEO of the program's end
};

struct ExecutionSurSocket : Execution {
    size_t partiesEnvoyees = 0; // the parts sent before the program had ended
};

// Runs lancement.argv (lancement.entree is not used) with the socket as its
// standard input.
ExecutionSurSocket executerSurSocket(const Lancement &lancement, const EnvoiEnParties &envoi);
