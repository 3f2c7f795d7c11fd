#include "core/flow.hpp"
#include "core/surroundings.hpp"

int main() {
    if (!preparerProcessus()) {
        return -1;
    }
    // The only place that names the standard streams: every operation
    // reads and writes the console it is given.
    Console console = {stdin, stdout, false};
    EtatFacturation etat = {};
    return facturer(&console, &etat);
}
