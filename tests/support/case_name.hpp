// The tables of cases: each row has a `nom`, a description that names its
// test and is all a failure prints of the row (what differs is in the
// failure itself, as bytes).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

std::string nomDeCas(const char *description);

namespace cas {

template <typename Cas>
requires requires(const Cas &ligne) {
    ligne.nom;
}
void PrintTo(const Cas &ligne, std::ostream *flux) {
    *flux << ligne.nom;
}

} // namespace cas

// One parameterised test per row of the table, named and printed by the
// row's description.
#define INSTANCIER_TABLE(Prefixe, Suite, table)                                                    \
    using cas::PrintTo;                                                                            \
    INSTANTIATE_TEST_SUITE_P(Prefixe, Suite, testing::ValuesIn(table),                             \
                             [](const auto &info) { return nomDeCas(info.param.nom); })
