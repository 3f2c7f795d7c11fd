#include "support/corpus.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string lire(const std::string &chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    if (!flux) {
        throw std::runtime_error("cannot read " + chemin);
    }
    return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

} // namespace

std::string dialogueDuCorpus(const std::string &nom) {
    return lire(std::string(FACTURE_CORPUS) + "/" + nom);
}

std::string attenduDuCorpus(const std::string &nom) {
    return lire(std::string(FACTURE_CORPUS) + "/attendus/" + nom);
}
