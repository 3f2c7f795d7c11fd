#include "support/corpus.hpp"

#include "support/directory.hpp"

std::string dialogueDuCorpus(const std::string &nom) {
    return lireFichier(std::string(FACTURE_CORPUS) + "/" + nom);
}

std::string attenduDuCorpus(const std::string &nom) {
    return lireFichier(std::string(FACTURE_CORPUS) + "/attendus/" + nom);
}
