// Replays inputs through the fuzz target without libFuzzer, so that any
// compiler's build runs the target over the seed dialogues as a test, with
// the sanitizers when the build has them. Arguments are files or
// directories; the files of a directory are replayed in name order. A
// fault aborts in the target; a file that cannot be read ends the replay
// with its exception, and a run that replays nothing fails.
#include "support/directory.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille);

namespace fs = std::filesystem;

static void rejouer(const fs::path &chemin) {
    const std::string octets = lireFichier(chemin);
    printf("%s\n", chemin.c_str());
    fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(octets.data()), octets.size());
}

// The files an argument names: itself, or a directory's regular files.
static std::vector<fs::path> fichiersDe(const fs::path &argument) {
    if (!fs::is_directory(argument)) {
        return {argument};
    }
    std::vector<fs::path> fichiers;
    for (const fs::directory_entry &entree : fs::directory_iterator(argument)) {
        if (entree.is_regular_file()) {
            fichiers.push_back(entree.path());
        }
    }
    std::sort(fichiers.begin(), fichiers.end());
    return fichiers;
}

int main(int argc, char **argv) {
    size_t rejoues = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path &fichier : fichiersDe(fs::absolute(argv[i]))) {
            rejouer(fichier);
            rejoues++;
        }
    }
    printf("%zu inputs replayed\n", rejoues);
    return rejoues > 0 ? 0 : 1;
}
