/*
 * Ends the run even when fputs fails, its result being ignored.
 */
#include "core/failure.hpp"

#include "core/system.hpp"

void echouer(FILE *console, const char *message) {
    fputs(message, console);
    terminer(-1);
}
