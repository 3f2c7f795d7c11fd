// The fixed part of the invoice file name. Slash is the only directory
// separator here, so writing it as "_" keeps every name a plain entry of
// the working directory; blanks and every other byte are kept as typed.
#include "invoicefile/naming.hpp"

#include <cstdio>

namespace {
// Copies the client's name, slashes written as "_"; a name longer than a
// record can hold is cut rather than overflow the buffer. Gives its length.
size_t copierNom(const char *nom, char *base) {
    size_t longueur = 0;
    while (nom[longueur] != '\0' && longueur < TAILLE_BASE - PLACE_SUFFIXE) {
        base[longueur] = nom[longueur] == '/' ? '_' : nom[longueur];
        ++longueur;
    }
    return longueur;
}
} // namespace

void composerBase(const Date *dateFacture, const char *nom, char base[TAILLE_BASE]) {
    const size_t longueur = copierNom(nom, base);
    char annee[5];
    char mois[3];
    char jour[3];
    static_assert(sizeof annee + sizeof mois + sizeof jour - 3 == CHIFFRES_DATE);
    itoaY(dateFacture->annee, annee);
    itoaDM(dateFacture->mois, mois);
    itoaDM(dateFacture->jour, jour);
    snprintf(base + longueur, TAILLE_BASE - longueur, "%s%s%s_", annee, mois, jour);
}
