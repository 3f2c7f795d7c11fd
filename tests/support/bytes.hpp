// Byte-exact comparison for the tests: a mismatch shows both sides as
// escaped bytes, so a missing blank or newline is visible. The macro needs
// GoogleTest where it is used; the escaping alone serves the fuzz target.
#pragma once

#include <string>

std::string echapper(const std::string &octets);

#define EXPECT_OCTETS(attendu, obtenu) EXPECT_EQ(echapper(attendu), echapper(obtenu))
