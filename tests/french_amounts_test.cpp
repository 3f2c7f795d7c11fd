// The amounts in the French form, from their digits as written.
#include "savedinvoice/amounts.hpp"

#include "support/bytes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The French form of a figure written with plain blanks between its
// groups: those become U+202F, and U+00A0 and the euro sign follow.
std::string euros(const std::string &chiffres) {
    std::string francais;
    for (const char c : chiffres) {
        // The loop works byte by byte and replaces just the ASCII blank, so digits, comma and
        // minus pass as the caller wrote them. "1 234,56" grows by two bytes here, since U+202F
        // takes three in UTF-8.
        francais += c == ' ' ? std::string("\u202f") : std::string(1, c);
    }
    return francais + "\u00a0€";
}

TEST(MontantFrancais, ChiffresDuFichierEnFormeFrancaise) {
    const struct {
        const char *chiffres;
        std::string attendu;
    } cas[] = {
        {"0.00", euros("0,00")},
        {"0.60", euros("0,60")},
        {"61.71", euros("61,71")},
        {"217.80", euros("217,80")},
        {"1234.56", euros("1 234,56")},
        {"100000.00", euros("100 000,00")},
        {"1210000000.00", euros("1 210 000 000,00")},
        {"-72.60", euros("-72,60")},
        {"-1234.56", euros("-1 234,56")},
        {"-0.00", euros("-0,00")},
        {"879933063470588205946015917431733669888.00",
         euros("879 933 063 470 588 205 946 015 917 431 733 669 888,00")},
        {"-2652625313646789830394840307757676083578735794585.60",
         euros("-2 652 625 313 646 789 830 394 840 307 757 676 083 578 735 794 585,60")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.chiffres);
        EXPECT_OCTETS(c.attendu, montantFrancais(c.chiffres));
    }
}

} // namespace
