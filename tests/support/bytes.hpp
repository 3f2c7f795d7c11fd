// Byte-exact comparison for the tests: a mismatch shows both sides as
// escaped bytes, so a missing blank or newline is visible.
#pragma once

#include <gtest/gtest.h>

#include <string>

std::string echapper(const std::string &octets);

#define EXPECT_OCTETS(attendu, obtenu) EXPECT_EQ(echapper(attendu), echapper(obtenu))
