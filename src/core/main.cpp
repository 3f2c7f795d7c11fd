#include "core/records.hpp"
#include "core/surroundings.hpp"

int main() {
    if (!preparerProcessus()) {
        return -1;
    }
    Console console = {stdin, stdout, false};
    EtatFacturation etat = {};
    return facturer(&console, &etat);
}
