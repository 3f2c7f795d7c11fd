// Byte-exact comparison for the tests: a mismatch shows each side once as
// escaped bytes, so a missing blank or newline is visible, then where the
// two first differ. The macro needs GoogleTest where it is used; the
// escaping alone serves the fuzz target.
#pragma once

#include <string>

std::string echapper(const std::string &octets);

// Empty when the two hold the same bytes; else both sides escaped, and the
// offset of the first difference with a little of each side around it.
std::string ecartOctets(const std::string &attendu, const std::string &obtenu);

// Fails the test, as EXPECT_EQ does, when obtenu is not attendu byte for
// byte; more can be streamed into its message.
#define EXPECT_OCTETS(attendu, obtenu)                                                             \
    if (const std::string ecart_ = ecartOctets((attendu), (obtenu)); ecart_.empty()) {             \
    } else                                                                                         \
        ADD_FAILURE() << ecart_

// The same, ending the test there.
#define ASSERT_OCTETS(attendu, obtenu)                                                             \
    if (const std::string ecart_ = ecartOctets((attendu), (obtenu)); ecart_.empty()) {             \
    } else                                                                                         \
        FAIL() << ecart_
