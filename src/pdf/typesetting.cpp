/*
 * Forwards to fontconfig and cairo, handing each outcome back as a value to test.
 */
#include "pdf/typesetting.hpp"

namespace systeme {

bool ajouterPolice(FcConfig *configuration, const char *fichier) {
    return FcConfigAppFontAddFile(configuration, reinterpret_cast<const FcChar8 *>(fichier)) ==
           FcTrue;
}

cairo_status_t etatDessin(cairo_t *page) {
    return cairo_status(page);
}

cairo_status_t finirPdf(cairo_surface_t *surface) {
    cairo_surface_finish(surface);
    // Read only after finishing, which returns nothing itself and may fail on the last writes.
    return cairo_surface_status(surface);
}

} // namespace systeme
