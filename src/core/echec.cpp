/*
 * Writes the caller's message to the given stream, then calls terminer(-1).
 */
#include "echec.hpp"

#include "systeme.hpp"

void echouer(FILE *console, const char *message) {
    fputs(message, console);
    terminer(-1);
}
