// The date's digits in the invoice file name: the year on four digits, the
// month and the day on two. A value of 0 or less is written as zeros and a
// value above the top (9999, 99) as the top, so the name always holds
// exactly eight date digits whatever year was entered.
#include "invoicefile/naming.hpp"

namespace {
// Writes the value, held between 0 and the top, zero-padded on `chiffres`
// digits, then the terminator.
void ecrireChiffres(int32_t valeur, int32_t sommet, char *texte, int chiffres) {
    int32_t compte = valeur <= 0 ? 0 : (valeur > sommet ? sommet : valeur);
    for (int i = chiffres - 1; i >= 0; --i) {
        texte[i] = static_cast<char>('0' + compte % 10);
        compte /= 10;
    }
    texte[chiffres] = '\0';
}
} // namespace

void itoaY(int32_t valeur, char texte[5]) {
    ecrireChiffres(valeur, 9999, texte, 4);
}

void itoaDM(int32_t valeur, char texte[3]) {
    ecrireChiffres(valeur, 99, texte, 2);
}
