// The system calls a run made, as strace records them in its log, one
// call a line, its result last: what the durability tests read.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char *STRACE = "/usr/bin/strace";

// Finds the next call matching motif after *depuis; gives its first group
// (a descriptor) and moves *depuis past it, or gives "" when there is none.
std::string appelSuivant(const std::string &journal, size_t *depuis, const std::string &motif);

// The bytes that the writes to the descriptor in this part of the log
// wrote.
size_t octetsEcrits(const std::string &partie, const std::string &descripteur);
