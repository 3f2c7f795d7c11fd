#include "support/dialogue.hpp"

namespace dialogue {

std::string teteTableau(int blancs) {
    const std::string fin(static_cast<size_t>(blancs), ' ');
    return "\n" + REGLE + fin +
           "\n|         Designation              |     prixHTVA    |   Quantite   |   10%   |   "
           "prixTVAC    |" +
           fin + "\n" + REGLE;
}

namespace {
// The text with its first table head of `de` blanks written with `vers`
// blanks instead.
std::string changerTete(std::string texte, int de, int vers) {
    const std::string avant = teteTableau(de);
    const size_t debut = texte.find(avant);
    if (debut != std::string::npos) {
        texte.replace(debut, avant.size(), teteTableau(vers));
    }
    return texte;
}
} // namespace

std::string enFichier(const std::string &console) {
    return changerTete(console, BLANCS_CONSOLE, BLANCS_FICHIER);
}

std::string enConsole(const std::string &fichier) {
    return changerTete(fichier, BLANCS_FICHIER, BLANCS_CONSOLE);
}

} // namespace dialogue
