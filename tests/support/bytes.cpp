#include "support/bytes.hpp"

#include <cstdio>

std::string echapper(const std::string &octets) {
    std::string texte = "\"";
    for (unsigned char c : octets) {
        switch (c) {
        case '\n':
            texte += "\\n";
            break;
        case '\t':
            texte += "\\t";
            break;
        case '\\':
            texte += "\\\\";
            break;
        case '"':
            texte += "\\\"";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char code[8];
                snprintf(code, sizeof code, "\\x%02x", c);
                texte += code;
            } else {
                texte += static_cast<char>(c);
            }
        }
    }
    return texte + "\"";
}
