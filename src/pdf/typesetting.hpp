// The calls of facture-pdf's libraries that can fail, beside the system
// calls of the companions' seam (companion/system.hpp) and in the same
// namespace: the loading of a font file, and cairo's drawing and finishing
// of the PDF. The program links typesetting.cpp; a test build links
// another definition that makes a chosen call fail.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace systeme {

// Adds the font file to the configuration; false when it cannot be loaded.
bool ajouterPolice(FcConfig *configuration, const char *fichier);

// The status of a drawing context: cairo keeps the first failure of any
// step drawn on it.
cairo_status_t etatDessin(cairo_t *page);

// Finishes the PDF surface, which then writes its last bytes, and gives
// its status.
cairo_status_t finirPdf(cairo_surface_t *surface);

} // namespace systeme
