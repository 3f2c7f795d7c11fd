#include "pdf/text_block.hpp"

#include <string_view>

namespace {

// A shrunk block loses half a point at a time.
constexpr double PAS_REDUCTION = 0.5;

void fixerTaille(PangoLayout *bloc, const Style &style, double taille) {
    PangoFontDescription *police = decrirePolice(style, taille);
    pango_layout_set_font_description(bloc, police);
    pango_font_description_free(police);
}

// The bytes of a number, as a part of a key.
template <typename Nombre> void ajouterOctets(std::string *cle, Nombre nombre) {
    cle->append(reinterpret_cast<const char *>(&nombre), sizeof nombre);
}

// What a fixed text is laid out by: the text, then every number of its
// style and its setting, exactly.
std::string cleFixe(const std::string &texte, const Style &style, const Mise &mise) {
    std::string cle = texte + '\0';
    for (const double nombre :
         {style.taille, style.rouge, style.vert, style.bleu, mise.largeur, mise.tailleMinimale}) {
        ajouterOctets(&cle, nombre);
    }
    for (const int nombre :
         {static_cast<int>(style.gras), static_cast<int>(mise.cadrage), mise.lignesAuPlus}) {
        ajouterOctets(&cle, nombre);
    }
    return cle;
}

// Whether DejaVu Sans, in both its weights, has every character of the
// text. Pango then takes every glyph from it, whatever other fonts are
// loaded: they come after it in every font set. A format character (a
// direction control, the isolates around a field) is drawn by no font:
// pango gives it the font of its neighbours.
bool dansDejaVu(const Polices *polices, const std::string &texte) {
    const char *const fin = texte.data() + texte.size();
    for (const char *caractere = texte.data(); caractere < fin;
         caractere = g_utf8_next_char(caractere)) {
        const gunichar u = g_utf8_get_char(caractere);
        if (g_unichar_type(u) != G_UNICODE_FORMAT &&
            FcCharSetHasChar(polices->dejaVu, u) == FcFalse) {
            return false;
        }
    }
    return true;
}

} // namespace

Bloc composer(Polices *polices, const std::string &texte, const Style &style, const Mise &mise) {
    const SignauxRetenus retenus;
    if (!secoursCharges(polices) && !dansDejaVu(polices, texte)) {
        polices->horsDejaVu = true;
    }
    // Once a text needs the other fonts its page is to be made again: the
    // rest of it is laid out empty, at no cost.
    const std::string_view mis = polices->horsDejaVu ? std::string_view() : texte;
    Bloc bloc(pango_layout_new(polices->contexte));
    pango_layout_set_auto_dir(bloc.get(), FALSE);
    pango_layout_set_text(bloc.get(), mis.data(), static_cast<int>(mis.size()));
    pango_layout_set_width(bloc.get(), static_cast<int>(mise.largeur * PANGO_SCALE));
    pango_layout_set_wrap(bloc.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(bloc.get(), PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(bloc.get(), static_cast<PangoAlignment>(mise.cadrage));
    pango_layout_set_attributes(bloc.get(), polices->attributs);
    double taille = style.taille;
    fixerTaille(bloc.get(), style, taille);
    while (mise.lignesAuPlus > 0 && pango_layout_get_line_count(bloc.get()) > mise.lignesAuPlus &&
           taille - PAS_REDUCTION >= mise.tailleMinimale) {
        taille -= PAS_REDUCTION;
        fixerTaille(bloc.get(), style, taille);
    }
    return bloc;
}

Bloc composerFixe(Polices *polices, const std::string &texte, const Style &style,
                  const Mise &mise) {
    auto [place, nouvelle] = polices->fixes.try_emplace(cleFixe(texte, style, mise));
    if (nouvelle) {
        place->second = composer(polices, texte, style, mise);
    }
    return Bloc(PANGO_LAYOUT(g_object_ref(place->second.get())));
}

double hauteur(const Bloc &bloc) {
    int largeur = 0;
    int haut = 0;
    pango_layout_get_size(bloc.get(), &largeur, &haut);
    return static_cast<double>(haut) / PANGO_SCALE;
}

void poser(cairo_t *page, const Bloc &bloc, const Style &style, double x, double y) {
    cairo_set_source_rgb(page, style.rouge, style.vert, style.bleu);
    cairo_move_to(page, x, y);
    pango_cairo_show_layout(page, bloc.get());
}
