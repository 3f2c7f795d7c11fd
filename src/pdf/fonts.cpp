// The fonts of every page, the same on every machine: pango gets a private
// fontconfig configuration that knows the fonts below and nothing else, so
// that neither the fonts a user installed nor a fontconfig setting of
// theirs can change a byte of the output. DejaVu Sans (fonts-dejavu-core)
// sets the text. Two fonts take the characters it lacks, so that they are
// drawn, take their width and stay in the text: Droid Sans Fallback
// (fonts-droid-fallback), the one Debian font that covers Chinese,
// Japanese and Korean in one file, and FreeSans (fonts-freefont-ttf) for
// the pictures of the control characters (U+2400 to U+2421), which DejaVu
// does not have. The glyphs are hinted neither in shape nor in
// metrics, and the language is fixed, so that the environment (LANGUAGE,
// the locale) cannot change a position either.
#include "pdf/pdf.hpp"
#include "pdf/system.hpp"
#include "pdf/text_block.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace {

constexpr const char *FICHIERS_POLICES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

FcConfig *configurationPrivee() {
    FcConfig *configuration = FcConfigCreate();
    for (const char *fichier : FICHIERS_POLICES) {
        if (!systeme::ajouterPolice(configuration, fichier)) {
            signaler(std::string("police introuvable ou illisible : ") + fichier);
            FcConfigDestroy(configuration);
            return nullptr;
        }
    }
    // Made the current one too: pango starts fontconfig in a thread of its
    // own, which then finds it rather than reading the system's
    // configuration and its fonts.
    FcConfigSetCurrent(configuration);
    return configuration;
}

void fixerRendu(PangoContext *contexte) {
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(contexte, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(contexte, FALSE);
    pango_context_set_language(contexte, pango_language_from_string("fr-be"));
    pango_context_set_base_dir(contexte, PANGO_DIRECTION_LTR);
}

// Every page is drawn on a PDF surface, with the same matrix: the context
// takes such a surface's settings once, so that a layout made for one page
// stays valid, and is not laid out again, on the next. A surface made for
// each page would count as a change of the context on every page.
void prendreReglagesPdf(PangoContext *contexte) {
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(nullptr, nullptr, 1, 1);
    cairo_t *cairo = cairo_create(surface);
    pango_cairo_update_context(cairo, contexte);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

// A word broken between its characters gets no hyphen: in an amount it
// would read as a minus sign.
PangoAttrList *attributsCommuns() {
    PangoAttrList *attributs = pango_attr_list_new();
    pango_attr_list_insert(attributs, pango_attr_insert_hyphens_new(FALSE));
    return attributs;
}

} // namespace

FcConfig *chargerConfiguration() {
    return configurationPrivee();
}

void ouvrirPolices(Polices *polices, FcConfig *configuration) {
    PangoFontMap *carte = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(carte), configuration);
    // One unit of the page is one point, and so is one unit of a size.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(carte), 72.0);
    polices->carte = carte;
    polices->contexte = pango_font_map_create_context(carte);
    fixerRendu(polices->contexte);
    prendreReglagesPdf(polices->contexte);
    polices->attributs = attributsCommuns();
}

// Pango lets go of its configuration only when given another: the
// configuration is taken back before the map goes.
void libererPolices(Polices *polices) {
    polices->fixes.clear();
    pango_attr_list_unref(polices->attributs);
    g_object_unref(polices->contexte);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(polices->carte), nullptr);
    g_object_unref(polices->carte);
}

// Fontconfig then lets go of it as its current one.
void libererConfiguration(FcConfig *configuration) {
    FcConfigDestroy(configuration);
    FcFini();
}
