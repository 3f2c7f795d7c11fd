// Bytes in and out of streams, and their byte-exact comparison for the
// tests: a mismatch shows each side once as escaped bytes, so a missing
// blank or newline is visible, then where the two first differ. The macros
// need GoogleTest where they are used; the rest serves the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// What the tests capture of one console at most, in process or from a
// child: far above any run's, far below what a program writing without end
// would make the machine hold.
constexpr size_t PLAFOND_CAPTURE = size_t{16} << 20;

// A stream that reads the bytes, which must outlive it; null with errno
// when it cannot be opened.
FILE *fluxDOctets(std::string_view octets);

// A stream whose bytes are appended to *capture, which must outlive it. A
// write that would take it past PLAFOND_CAPTURE says so on standard error
// and aborts the process: nothing else stops an operation that writes
// without end, and the abort fails the test (or is the fuzzer's crash).
FILE *fluxDeCapture(std::string *capture);

// What the stream still holds, read to its end, an end already met
// notwithstanding; the stream is then closed.
std::string resteEtFermer(FILE *flux);

std::string echapper(const std::string &octets);

// Remembers that these bytes were read from the file at chemin, so that a
// comparison that expects them names that file.
void retenirOrigine(const std::string &octets, const std::string &chemin);

// The files these bytes were read from, as retenirOrigine was told.
std::vector<std::string> originesDe(const std::string &octets);

// Empty when the two hold the same bytes; else both sides escaped (the
// expected side with the file it was read from, if retenirOrigine knows
// it), and the offset of the first difference with a little of each side
// around it.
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
