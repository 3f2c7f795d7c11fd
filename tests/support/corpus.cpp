/*
 * Lists and reads the corpus under FACTURE_CORPUS, with dialogues at its root and expected texts
 * in its attendus folder.
 */
#include "support/corpus.hpp"

#include "support/directory.hpp"

#include <algorithm>
#include <filesystem>

namespace {

// The regular files of a folder whose names end with the suffix.
std::vector<std::string> fichiersDe(const std::string &dossier, const std::string &suffixe) {
    std::vector<std::string> noms;
    for (const auto &entree : std::filesystem::directory_iterator(dossier)) {
        const std::string nom = entree.path().filename().string();
        // The regular-file check keeps subfolders such as attendus out of the list of dialogues.
        if (entree.is_regular_file() && nom.ends_with(suffixe)) {
            noms.push_back(nom);
        }
    }
    // Directory iteration has no specified order; sorting gives callers the same list on each
    // machine.
    std::sort(noms.begin(), noms.end());
    return noms;
}

} // namespace

std::vector<std::string> dialoguesDuCorpus() {
    return fichiersDe(FACTURE_CORPUS, "");
}

std::vector<std::string> fichiersAttendusDuCorpus() {
    return fichiersDe(std::string(FACTURE_CORPUS) + "/attendus", ".fichier");
}

std::string dialogueDuCorpus(const std::string &nom) {
    return lireFichier(std::string(FACTURE_CORPUS) + "/" + nom);
}

std::string attenduDuCorpus(const std::string &nom) {
    return lireFichier(std::string(FACTURE_CORPUS) + "/attendus/" + nom);
}
