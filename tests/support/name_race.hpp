// What runs started at once for the same client and day leave in the
// folder they share: every name of the series taken once, by one run each.
// The checks fail the running GoogleTest test.
#pragma once

#include "support/process.hpp"

#include <string>
#include <vector>

// The names one after the other, each followed by the separator.
template <typename Noms> std::string joindre(const Noms &noms, const std::string &separateur) {
    std::string texte;
    for (const std::string &nom : noms) {
        texte += nom + separateur;
    }
    return texte;
}

// A race for the names of one series: base1, base2, ... one per run.
struct CourseAuxNoms {
    std::string dossier{};           // the folder the runs share
    std::string base{};              // the series' names without their number
    std::vector<Issue> issues{};     // one per run
    std::vector<std::string> vues{}; // how a failure names each run, in the same order
};

// What one run showed and the file it claims: the last name it showed,
// empty when it showed none.
struct Revendication {
    std::vector<std::string> noms{};
    std::string nom{};
    std::string contenu{};
};

// Checks that the folder holds only files, named base1 to baseN for N
// runs; that each run ended with 0 with nothing on standard error, and
// showed the name of one of those files; and that no two runs claim one
// file. revendications receives what each run claims, in the runs' order.
void verifierCourse(const CourseAuxNoms &course, std::vector<Revendication> *revendications);
