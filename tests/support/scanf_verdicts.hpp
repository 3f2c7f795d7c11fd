// The one judge of the number readers against glibc's fscanf, shared by
// the test of the formatted reads and the readers' fuzz target. The same
// bytes go to a reader ("%d", "%f" or the date's "%d/%d/%d") and to fscanf
// with its pattern, each on a stream of its own, every field holding a
// sentinel before the read. They must agree on the count of values, the
// values stored (bit for bit) and the characters consumed, apart from the
// readers' two deliberate differences:
//   - an "inf" or "nan" (a letter i or n after the blanks and the sign) is
//     no number to them: they consume the blanks and the sign alone, and
//     store nothing;
//   - a number beyond its field's range is refused and stored nowhere; the
//     verdict must then agree with strtoll or strtof on the characters
//     scanf consumed (for the date, with fscanf's "%lld", which glibc reads
//     with strtoll), and the characters consumed with scanf's.
#pragma once

#include "entry/scan.hpp"

#include <string>
#include <string_view>

// What scanf returns for no verdict of the readers but out of range.
constexpr int HORS_LIMITES = -2;

// The count scanf would return for one conversion: 1, 0 or EOF; an out of
// range verdict, which scanf never gives, is HORS_LIMITES.
int renduScanf(Lecture lecture);

// Beyond the 32-bit range, as strtoll reads the characters.
bool entierHorsLimites(const std::string &lus);

// Beyond the single-precision range, as strtof reads the characters.
bool reelHorsLimites(const std::string &lus);

// Empty when the reader and fscanf agree on the bytes; else what differs,
// with both sides. A stream that cannot be opened throws
// std::runtime_error.
std::string ecartEntier(std::string_view entree); // scanEntier and "%d"
std::string ecartReel(std::string_view entree);   // scanReel and "%f"
std::string ecartDate(std::string_view entree);   // lireDate and "%d/%d/%d"
