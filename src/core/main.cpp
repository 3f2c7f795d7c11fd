#include "core/records.hpp"

int main() {
    Console console = {stdin, stdout, false};
    EtatFacturation etat = {};
    return facturer(&console, &etat);
}
