// The fuzz target: one whole invoice run on arbitrary input bytes, judged
// like every other in-process run (tests/support/isolated_run.hpp). An
// outcome that is not one of the program's defined ends aborts, so the
// fuzzer keeps it as a crash, as it keeps every sanitizer report.
//
// Input: the bytes the operator types. A first byte of 1, 2 or 3, which no
// real dialogue begins with, is taken off the input and makes that
// allocation fail (the first article slot, then each growth of the array).
#include "support/isolated_run.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

constexpr int ALLOCATIONS_MAX = 3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
    std::string_view entree(reinterpret_cast<const char *>(donnees), taille);
    int allocationEnEchec = 0;
    if (!entree.empty() && entree[0] >= 1 && entree[0] <= ALLOCATIONS_MAX) {
        allocationEnEchec = static_cast<unsigned char>(entree[0]);
        entree.remove_prefix(1);
    }
    const IssueFacturation issue = facturerIsolement(entree, allocationEnEchec);
    const Jugement jugement = jugerIssue(issue);
    if (!jugement.faute.empty()) {
        fprintf(stderr, "undefined outcome: %s (status %d)\n", jugement.faute.c_str(),
                issue.statut);
        abort();
    }
    return 0;
}
