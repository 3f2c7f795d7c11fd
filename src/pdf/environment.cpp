// The variables of the environment that the libraries read and that would
// change the PDF's bytes or write into standard output: fontconfig's
// FC_DEBUG prints its matches there (a PDF sent to lp with it), GLib's
// G_MESSAGES_DEBUG its debug messages and G_DEBUG can make a warning
// fatal, cairo's CAIRO_DEBUG_PDF leaves the streams uncompressed, pango
// takes its preferred languages from PANGO_LANGUAGE and LANGUAGE (which
// choose among a script's fonts and glyph forms), and HarfBuzz its shapers
// and options from HB_SHAPER_LIST and HB_OPTIONS. Every variable of those
// libraries' families is removed before any of them is read, whatever
// its name says, so that the same invoice gives the same bytes in any
// surroundings.
#include "pdf/pdf.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view PREFIXES[] = {"FC_", "FONTCONFIG_", "PANGO",    "CAIRO_",
                                         "G_",  "GLIB_",       "GOBJECT_", "GIO_",
                                         "HB_", "FRIBIDI_",    "FREETYPE_"};

bool aRetirer(std::string_view nom) {
    if (nom == "LANGUAGE") {
        return true;
    }
    for (const std::string_view prefixe : PREFIXES) {
        if (nom.starts_with(prefixe)) {
            return true;
        }
    }
    return false;
}

} // namespace

void neutraliserEnvironnement() {
    std::vector<std::string> noms;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entree = *variable;
        const std::string_view nom = entree.substr(0, entree.find('='));
        if (aRetirer(nom)) {
            noms.emplace_back(nom);
        }
    }
    for (const std::string &nom : noms) {
        unsetenv(nom.c_str());
    }
}
