/*
 * Turns a text into a pango layout, measures it and paints it with cairo. composer sets the width
 * and wrapping before its shrinking loop, which depends on the line count they give at each size.
 * The block keeps no colour, so poser takes the style again.
 */
#include "pdf/text_block.hpp"

namespace {

// A shrunk block loses half a point at a time.
constexpr double PAS_REDUCTION = 0.5;

PangoAlignment alignement(Cadrage cadrage) {
    switch (cadrage) {
    case Cadrage::Centre:
        return PANGO_ALIGN_CENTER;
    case Cadrage::Droite:
        return PANGO_ALIGN_RIGHT;
    case Cadrage::Gauche:
        break;
    }
    return PANGO_ALIGN_LEFT;
}

// The size is absolute, so the font map's resolution does not scale it. The layout copies the
// description, which can therefore be freed here.
void fixerTaille(PangoLayout *bloc, const Style &style, double taille) {
    PangoFontDescription *police = pango_font_description_new();
    pango_font_description_set_family_static(police, "DejaVu Sans");
    pango_font_description_set_weight(police, style.gras ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(police, taille * PANGO_SCALE);
    pango_layout_set_font_description(bloc, police);
    pango_font_description_free(police);
}

} // namespace

Bloc composer(const Polices *polices, const std::string &texte, const Style &style,
              const Mise &mise) {
    Bloc bloc(pango_layout_new(polices->contexte));
    // The base direction comes from the context, so a text's first strong letter cannot swap left
    // and right.
    pango_layout_set_auto_dir(bloc.get(), FALSE);
    pango_layout_set_text(bloc.get(), texte.data(), static_cast<int>(texte.size()));
    pango_layout_set_width(bloc.get(), static_cast<int>(mise.largeur * PANGO_SCALE));
    pango_layout_set_wrap(bloc.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(bloc.get(), PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(bloc.get(), alignement(mise.cadrage));
    // A word broken between its characters gets no hyphen: in an amount
    // it would read as a minus sign.
    PangoAttrList *attributs = pango_attr_list_new();
    pango_attr_list_insert(attributs, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(bloc.get(), attributs);
    pango_attr_list_unref(attributs);
    double taille = style.taille;
    fixerTaille(bloc.get(), style, taille);
    // Stops at the first size that fits, or before passing the floor: from 10 with a floor of 8.2
    // it tries 9.5, 9 and 8.5, then stays there even if the lines are still too many.
    while (mise.lignesAuPlus > 0 && pango_layout_get_line_count(bloc.get()) > mise.lignesAuPlus &&
           taille - PAS_REDUCTION >= mise.tailleMinimale) {
        taille -= PAS_REDUCTION;
        fixerTaille(bloc.get(), style, taille);
    }
    return bloc;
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
