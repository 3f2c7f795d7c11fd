#include "support/dialogue.hpp"

namespace dialogue {

std::string document(int blancs) {
    const std::string fin(blancs, ' ');
    return "Ombrelune\n"
           "Chemin des Saules 9, 6990 Brumeval\n"
           "\n"
           "Facture a payer\n"
           "Date de facturation :05/03/2015\n"
           " Info client :Client : Martin\n"
           "rue : Rue Hautenumero : 12localité : Monscode postal : 7000numéro de tél. : 04 123 "
           "456adresse email : martin\n"
           "|---------------------------------------------------------------------------------"
           "------------|" +
           fin +
           "\n"
           "|         Designation              |     prixHTVA    |   Quantite   |   10%   |   "
           "prixTVAC    |" +
           fin +
           "\n"
           "|---------------------------------------------------------------------------------"
           "------------|\n"
           "|                           Clavier|       25.50 Eur |             2|         |     "
           "  61.71   |\n"
           "|                            Souris|       10.00 Eur |            20|    x    |     "
           " 217.80   |\n"
           "|---------------------------------------------------------------------------------"
           "------------|\n"
           "Prix totale :279.510010";
}

std::string consoleExemple(const std::string &nomFichier) {
    return DATE + CLIENT + BLOC + nomFichier + "\n" + ARTICLE + QUESTION + ARTICLE + QUESTION +
           document(10);
}

} // namespace dialogue
