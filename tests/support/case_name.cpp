/*
 * Turns a row's description into a name GoogleTest accepts, one underscore replacing each byte
 * that is not alphanumeric.
 */
#include "support/case_name.hpp"

#include <cctype>

std::string nomDeCas(const char *description) {
    std::string nom = description;
    for (char &c : nom) {
        c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return nom;
}

std::string nomDeLigne(const char *description, bool essai) {
    return nomDeCas(description) + (essai ? SUFFIXE_ESSAI : "");
}
