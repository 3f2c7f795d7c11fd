// The client block, on the console and in a stream: the same seven writes,
// the same bytes, the birthday never shown.
#include "render/render.hpp"

#include "support/bytes.hpp"
#include "support/client_record.hpp"
#include "support/dialogue.hpp"
#include "support/in_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A valid birthday, which the block never shows.
const Date ANNIVERSAIRE = {29, 2, 1996};

// Each record goes through both writers and is compared with one expected text, so a difference
// between the writers fails even when one of them is right.
TEST(BlocClient, ConsoleEtFluxIdentiques) {
    // Twenty-six letters and six digits make 32 bytes. They are all different, so a cut, shifted
    // or repeated piece of a full field shows in the comparison.
    const std::string l32 = "abcdefghijklmnopqrstuvwxyz012345";
    const struct {
        const char *titre;
        Client client;
        std::string attendu;
    } cas[] = {
        {"exemple",
         client("Martin", "Rue Haute", "12", "Mons", 7000, "04 123 456", "martin", ANNIVERSAIRE),
         dialogue::BLOC},
        {"champs vides", client("", "", "", "", 0, "", "", ANNIVERSAIRE),
         dialogue::blocClient({"", "", "", "", "0", "", ""})},
        {"code postal negatif",
         client("Léa", "Quai", "3b", "Liège", -400, "0", "lea@x", ANNIVERSAIRE),
         dialogue::blocClient({"Léa", "Quai", "3b", "Liège", "-400", "0", "lea@x"})},
        {"champs pleins",
         client(l32.c_str(), l32.c_str(), l32.c_str(), l32.c_str(), 2147483647, "01234567890",
                l32.c_str(), ANNIVERSAIRE),
         dialogue::blocClient({l32, l32, l32, l32, "2147483647", "01234567890", l32})},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.titre);
        EXPECT_OCTETS(c.attendu,
                      ecrit([&](Console *console) { afficherClient(console, &c.client); }));
        // The stream writer is handed the console's own output, so its bytes are captured by the
        // same helper as those of the console writer.
        EXPECT_OCTETS(c.attendu, ecrit([&](Console *console) {
                          sauvegarderClient(&c.client, console->sortie);
                      }));
    }
}

} // namespace
