// The tables of cases, written one of two ways:
// - named rows, one test a row (INSTANCIER_TABLE below), for every row that
//   runs an operation of the program on input or a console: a read, an
//   entry, a whole run, a session. Each row has a `nom`, a description that
//   names its test and is all a failure prints of the row (what differs is
//   in the failure itself, as bytes); ctest lists it, runs it and reports
//   it alone.
// - titled rows looped in one test, each under SCOPED_TRACE of its title,
//   where each row gives a value to a writer or a predicate (a block, a
//   price line, a date's validity, a name's digits) and checks what it
//   gives, the rows together making one property; or where the rows must
//   share a set-up that is put back once after all of them (a time limit,
//   a file size limit, a signal's disposition).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

std::string nomDeCas(const char *description);

// How the name of every test that runs the program built on the test seam
// (facture_essai) ends: the release stage, which judges the programs that
// ship, leaves those tests out by it (build-and-test.sh).
inline constexpr char SUFFIXE_ESSAI[] = "_essai";

// A row's test name: its description, and SUFFIXE_ESSAI when the row runs
// the program built on the test seam.
std::string nomDeLigne(const char *description, bool essai);

namespace cas {

template <typename Cas>
requires requires(const Cas &ligne) {
    ligne.nom;
}
void PrintTo(const Cas &ligne, std::ostream *flux) {
    *flux << ligne.nom;
}

} // namespace cas

// One parameterised test per row of the table, named by nommer(row) and
// printed by the row's description.
#define INSTANCIER_TABLE_NOMMEE(Prefixe, Suite, table, nommer)                                     \
    using cas::PrintTo;                                                                            \
    INSTANTIATE_TEST_SUITE_P(Prefixe, Suite, testing::ValuesIn(table),                             \
                             [](const auto &info) { return nommer(info.param); })

// The same, each test named by nomDeLigne: a row runs the seam program when
// its member champ (its failure, its injection) is not empty.
#define INSTANCIER_TABLE_ESSAI(Prefixe, Suite, table, champ)                                       \
    INSTANCIER_TABLE_NOMMEE(Prefixe, Suite, table, [](const auto &ligne) {                         \
        return nomDeLigne(ligne.nom, !ligne.champ.empty());                                        \
    })

// The same, each test named by the row's description.
#define INSTANCIER_TABLE(Prefixe, Suite, table)                                                    \
    INSTANCIER_TABLE_NOMMEE(Prefixe, Suite, table,                                                 \
                            [](const auto &ligne) { return nomDeCas(ligne.nom); })
