// The fuzz target of the number readers: the same bytes go to each reader
// ("%d", "%f" and the date "%d/%d/%d") and to glibc's fscanf with the same
// pattern, judged by the judge the test of the formatted reads uses too
// (tests/support/scanf_verdicts.hpp). Any difference it finds aborts.
#include "support/scanf_verdicts.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

static void exiger(const std::string &ecart, std::string_view entree) {
    if (!ecart.empty()) {
        fprintf(stderr, "readers differ from scanf: %s, on %zu bytes\n", ecart.c_str(),
                entree.size());
        abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
    const std::string_view entree(reinterpret_cast<const char *>(donnees), taille);
    exiger(ecartEntier(entree), entree);
    exiger(ecartReel(entree), entree);
    exiger(ecartDate(entree), entree);
    return 0;
}
