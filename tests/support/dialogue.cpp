/*
 * Converts invoice text between its console and file forms, and picks out of a run's output the
 * file names it showed. Both conversions rebuild the table head at one width, look for it exactly
 * and put the other width in its place, so only the first head changes.
 */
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

std::vector<std::string> nomsAnnonces(const std::string &sortie) {
    std::vector<std::string> noms;
    const size_t debut = sortie.find(BLOC);
    const size_t fin = sortie.find(ARTICLE, debut);
    if (debut == std::string::npos || fin == std::string::npos) {
        return noms;
    }
    for (size_t ligne = debut + BLOC.size(); ligne < fin;) {
        // A newline is found on every turn, because ARTICLE at fin itself begins with one, so
        // retour is at most fin and the loop ends.
        const size_t retour = sortie.find('\n', ligne);
        noms.push_back(sortie.substr(ligne, retour - ligne));
        ligne = retour + 1;
    }
    return noms;
}

std::string enFichier(const std::string &console) {
    return changerTete(console, BLANCS_CONSOLE, BLANCS_FICHIER);
}

std::string enConsole(const std::string &fichier) {
    return changerTete(fichier, BLANCS_FICHIER, BLANCS_CONSOLE);
}

} // namespace dialogue
