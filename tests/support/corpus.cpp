#include "support/corpus.hpp"

#include "support/bytes.hpp"
#include "support/directory.hpp"

#include <algorithm>
#include <filesystem>

std::vector<std::string> dialoguesDuCorpus() {
    std::vector<std::string> noms;
    for (const auto &entree : std::filesystem::directory_iterator(FACTURE_CORPUS)) {
        if (entree.is_regular_file()) {
            noms.push_back(entree.path().filename().string());
        }
    }
    std::sort(noms.begin(), noms.end());
    return noms;
}

std::string dialogueDuCorpus(const std::string &nom) {
    const std::string chemin = std::string(FACTURE_CORPUS) + "/" + nom;
    std::string dialogue = lireFichier(chemin);
    retenirOrigine(dialogue, chemin);
    return dialogue;
}

std::string nomDuDialogue(const std::string &entree) {
    for (const std::string &chemin : originesDe(entree)) {
        const std::filesystem::path lu(chemin);
        if (lu.parent_path() == FACTURE_CORPUS) {
            return lu.filename().string();
        }
    }
    return "";
}

std::string attenduDuCorpus(const std::string &nom) {
    const std::string chemin = std::string(FACTURE_CORPUS) + "/attendus/" + nom;
    std::string attendu = lireFichier(chemin);
    retenirOrigine(attendu, chemin);
    return attendu;
}
