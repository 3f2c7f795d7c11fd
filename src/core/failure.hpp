// A failure ends the run where it is met: its message goes to the console,
// without a newline unless the message has one, and the status is -1.
#pragma once

#include <cstdio>

[[noreturn]] void echouer(FILE *console, const char *message);
