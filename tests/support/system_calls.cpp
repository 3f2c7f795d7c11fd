/*
 * Reads strace logs by regular expression: one search resumes from the caller's offset, the other
 * adds up write results.
 */
#include "support/system_calls.hpp"

#include <regex>

std::string appelSuivant(const std::string &journal, size_t *depuis, const std::string &motif) {
    std::smatch trouve;
    const std::regex expression(motif);
    // Match positions count from here, hence the addition to *depuis below.
    auto debut = journal.cbegin() + static_cast<std::ptrdiff_t>(*depuis);
    if (!std::regex_search(debut, journal.cend(), trouve, expression)) {
        return "";
    }
    *depuis += static_cast<size_t>(trouve.position(0) + trouve.length(0));
    return trouve[1];
}

size_t octetsEcrits(const std::string &partie, const std::string &descripteur) {
    // Greedy matching takes the line's last "= digits", so written text holding "= 7" does not
    // hide the result.
    const std::regex ecriture("(?:^|\\n)(?:write|writev|pwrite64)\\(" + descripteur +
                              ", [^\\n]*= (\\d+)");
    size_t octets = 0;
    for (auto e = std::sregex_iterator(partie.begin(), partie.end(), ecriture);
         e != std::sregex_iterator(); ++e) {
        octets += std::stoul((*e)[1]);
    }
    return octets;
}
