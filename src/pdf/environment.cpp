// The variables of the environment that the libraries read and that would
// change the PDF's bytes: cairo's CAIRO_DEBUG_PDF leaves the streams
// uncompressed, pango takes its preferred languages from PANGO_LANGUAGE and
// LANGUAGE (which choose among a script's fonts and glyph forms), and
// HarfBuzz its shapers and options from HB_SHAPER_LIST and HB_OPTIONS.
// They are removed before any of them is read, so that the same invoice
// gives the same bytes in any surroundings.
#include "pdf/pdf.hpp"

#include <cstdlib>

void neutraliserEnvironnement() {
    for (const char *variable :
         {"CAIRO_DEBUG_PDF", "PANGO_LANGUAGE", "LANGUAGE", "HB_SHAPER_LIST", "HB_OPTIONS"}) {
        unsetenv(variable);
    }
}
