// The fonts of every page, the same on every machine: pango gets a private
// fontconfig configuration that knows the fonts below and nothing else, so
// that neither the fonts a user installed nor a fontconfig setting of
// theirs can change a byte of the output. DejaVu Sans (fonts-dejavu-core)
// sets the text. Two fonts take the characters it lacks, so that they are
// drawn, take their width and stay in the text: Droid Sans Fallback
// (fonts-droid-fallback), the one Debian font that covers Chinese,
// Japanese and Korean in one file, and FreeSans (fonts-freefont-ttf) for
// the pictures of the control characters (U+2400 to U+2421), which DejaVu
// does not have. Those two are loaded only for an invoice that has such a
// character: DejaVu comes first in every font set, so that a text it can
// set gets the same glyphs whether they are loaded or not. The glyphs are
// hinted neither in shape nor in metrics, and the language is fixed, so
// that the environment (LANGUAGE, the locale) cannot change a position
// either.
#include "pdf/fonts.hpp"
#include "companion/system.hpp"
#include "companion/workers.hpp"
#include "pdf/pdf.hpp"
#include "pdf/typesetting.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <pthread.h>

#include <array>
#include <iterator>
#include <string>

namespace {

constexpr const char *FICHIERS_POLICES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};
// DejaVu Sans, regular and bold: the fonts every page needs.
constexpr size_t POLICES_DE_BASE = 2;

// Loads the font files after the chargees already loaded, up to fin, in
// their order. Gives the one that could not be loaded, or nullptr.
const char *ajouterPolices(FcConfig *configuration, size_t *chargees, size_t fin) {
    for (; *chargees < fin; ++*chargees) {
        const char *fichier = FICHIERS_POLICES[*chargees];
        if (!systeme::ajouterPolice(configuration, fichier)) {
            return fichier;
        }
    }
    return nullptr;
}

std::string texteIntrouvable(const char *fichier) {
    return std::string("police introuvable ou illisible : ") + fichier;
}

FcCharSet *caracteresDe(FcPattern *police) {
    FcCharSet *caracteres = nullptr;
    FcPatternGetCharSet(police, FC_CHARSET, 0, &caracteres);
    return caracteres;
}

// The characters both DejaVu fonts have, the first two loaded.
FcCharSet *caracteresDeDejaVu(FcConfig *configuration) {
    static_assert(POLICES_DE_BASE == 2);
    FcFontSet *polices = FcConfigGetFonts(configuration, FcSetApplication);
    return FcCharSetIntersect(caracteresDe(polices->fonts[0]), caracteresDe(polices->fonts[1]));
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

// Pango starts threads of its own, by GLib's g_thread_new: one that starts
// fontconfig as the first map of the process is made, then two for each
// font description it has not matched yet (a sort and a match), which end
// once they have found their fonts. A page asks for the fonts of its
// styles at once (demanderPolices): no more than six of those threads
// were seen alive together. GLib ends the process, in English, on a
// thread it cannot start: under a limit on processes or threads
// (RLIMIT_NPROC, a container's pids limit) a process first checks that it
// can run that many at once besides its own, with room to spare, before
// pango starts any.
constexpr size_t FILS_DE_PANGO = 8;

void *attendreLeDepart(void *verrou) {
    pthread_mutex_lock(static_cast<pthread_mutex_t *>(verrou));
    pthread_mutex_unlock(static_cast<pthread_mutex_t *>(verrou));
    return nullptr;
}

// Should a thread be refused all the same, the limit reached after the
// check (by another process of the same user), GLib's fatal error comes
// here rather than to its abort.
void surErreurDeGlib(const gchar *, GLogLevelFlags, const gchar *, gpointer) {
    abandonner();
}

// A word broken between its characters gets no hyphen: in an amount it
// would read as a minus sign.
PangoAttrList *attributsCommuns() {
    PangoAttrList *attributs = pango_attr_list_new();
    pango_attr_list_insert(attributs, pango_attr_insert_hyphens_new(FALSE));
    return attributs;
}

} // namespace

// The configuration holds DejaVu Sans alone to begin with. GLib's fatal
// errors, from here on, end the process through abandonner. It is made
// fontconfig's current one before pango starts: pango starts fontconfig in
// a thread of its own, which then finds it rather than reading the
// system's configuration and its fonts.
FcConfig *chargerConfiguration() {
    g_log_set_handler(
        "GLib",
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
        surErreurDeGlib, nullptr);
    FcConfig *configuration = FcConfigCreate();
    size_t chargees = 0;
    if (const char *fichier = ajouterPolices(configuration, &chargees, POLICES_DE_BASE)) {
        signaler(texteIntrouvable(fichier));
        FcConfigDestroy(configuration);
        return nullptr;
    }
    FcConfigSetCurrent(configuration);
    return configuration;
}

// Fontconfig then lets go of it as its current one, and of everything it
// keeps.
void libererConfiguration(FcConfig *configuration) {
    FcConfigDestroy(configuration);
    FcFini();
}

// FILS_DE_PANGO threads at once, each held until the last has started,
// then all joined.
bool filsPossibles() {
    const SignauxRetenus retenus;
    pthread_mutex_t verrou = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&verrou);
    std::array<pthread_t, FILS_DE_PANGO> fils{};
    size_t lances = 0;
    while (lances < fils.size() &&
           systeme::creerFil(&fils[lances], attendreLeDepart, &verrou) == 0) {
        ++lances;
    }
    pthread_mutex_unlock(&verrou);
    for (size_t i = 0; i < lances; ++i) {
        pthread_join(fils[i], nullptr);
    }
    pthread_mutex_destroy(&verrou);
    return lances == fils.size();
}

void ouvrirPolices(Polices *polices, FcConfig *configuration) {
    const SignauxRetenus retenus;
    PangoFontMap *carte = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(carte), configuration);
    // One unit of the page is one point, and so is one unit of a size.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(carte), 72.0);
    polices->carte = carte;
    polices->contexte = pango_font_map_create_context(carte);
    fixerRendu(polices->contexte);
    polices->attributs = attributsCommuns();
    polices->configuration = configuration;
    polices->chargees = POLICES_DE_BASE;
    polices->dejaVu = caracteresDeDejaVu(configuration);
}

bool chargerSecours(Polices *polices, const std::string &chemin) {
    polices->horsDejaVu = false;
    polices->fixes.clear();
    if (const char *fichier = ajouterPolices(polices->configuration, &polices->chargees,
                                             std::size(FICHIERS_POLICES))) {
        signalerFichier(chemin, texteIntrouvable(fichier));
        return false;
    }
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(polices->carte));
    return true;
}

bool secoursCharges(const Polices *polices) {
    return polices->chargees == std::size(FICHIERS_POLICES);
}

void prendreReglagesPdf(Polices *polices, cairo_t *page, std::span<const Style> styles) {
    if (!polices->reglee) {
        pango_cairo_update_context(page, polices->contexte);
        polices->reglee = true;
        demanderPolices(polices, styles);
    }
}

// Pango lets go of its configuration only when given another: the
// configuration is taken back before the map goes.
void libererPolices(Polices *polices) {
    polices->fixes.clear();
    pango_attr_list_unref(polices->attributs);
    g_object_unref(polices->contexte);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(polices->carte), nullptr);
    g_object_unref(polices->carte);
    FcCharSetDestroy(polices->dejaVu);
}

PangoFontDescription *decrirePolice(const Style &style, double taille) {
    PangoFontDescription *police = pango_font_description_new();
    pango_font_description_set_family_static(police, "DejaVu Sans");
    pango_font_description_set_weight(police, style.gras ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(police, taille * PANGO_SCALE);
    return police;
}

void demanderPolices(Polices *polices, std::span<const Style> styles) {
    const SignauxRetenus retenus;
    for (const Style &style : styles) {
        PangoFontDescription *police = decrirePolice(style, style.taille);
        // The gravity a text of the context gets, as pango asks for its fonts.
        pango_font_description_set_gravity(police, pango_context_get_gravity(polices->contexte));
        g_object_unref(pango_font_map_load_fontset(polices->carte, polices->contexte, police,
                                                   pango_context_get_language(polices->contexte)));
        pango_font_description_free(police);
    }
}
