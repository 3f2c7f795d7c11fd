// The fixed texts of facture-pdf's pages, laid out once and shared: a text
// already laid out in one style and setting, asked for again in another
// that lays it out otherwise, is laid out anew, never given the first
// one's layout. Run in process, on the program's fonts.
#include "pdf/text_block.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a layout is made of: its font, width, alignment and lines.
std::string decrire(const Bloc &bloc) {
    char *police = pango_font_description_to_string(pango_layout_get_font_description(bloc.get()));
    const std::string texte = std::string(police) + ", largeur " +
                              std::to_string(pango_layout_get_width(bloc.get())) + ", cadrage " +
                              std::to_string(pango_layout_get_alignment(bloc.get())) + ", " +
                              std::to_string(pango_layout_get_line_count(bloc.get())) + " ligne(s)";
    g_free(police);
    return texte;
}

struct Variante {
    const char *nom;
    Style style;
    Mise mise;
    const char *attendu; // its layout, as decrire gives it
};

// A text of three lines at 10 points in a width of 100 points.
const char TEXTE[] = "Prix unitaire hors TVA de la designation";
constexpr Style BASE{10, false, 0, 0, 0};
constexpr Mise MISE{100, Cadrage::Gauche, 0, 0};

// Each differs from the first in one number of the style or the setting
// that changes the layout (the colour, drawn by poser, changes none).
const Variante VARIANTES[] = {
    {"une autre taille",
     {12, false, 0, 0, 0},
     MISE,
     "DejaVu Sans 12px, largeur 102400, cadrage 0, 3 ligne(s)"},
    {"en gras",
     {10, true, 0, 0, 0},
     MISE,
     "DejaVu Sans Bold 10px, largeur 102400, cadrage 0, 3 ligne(s)"},
    {"une autre largeur",
     BASE,
     {150, Cadrage::Gauche, 0, 0},
     "DejaVu Sans 10px, largeur 153600, cadrage 0, 2 ligne(s)"},
    {"un autre cadrage",
     BASE,
     {100, Cadrage::Droite, 0, 0},
     "DejaVu Sans 10px, largeur 102400, cadrage 2, 3 ligne(s)"},
    {"reduit a une ligne",
     BASE,
     {100, Cadrage::Gauche, 1, 4},
     "DejaVu Sans 5px, largeur 102400, cadrage 0, 1 ligne(s)"},
    {"reduit jusqu a un plancher",
     BASE,
     {100, Cadrage::Gauche, 1, 9},
     "DejaVu Sans 9px, largeur 102400, cadrage 0, 2 ligne(s)"},
};

TEST(TextesFixes, UnAutreStyleOuUneAutreMiseEstComposeAPart) {
    FcConfig *configuration = chargerConfiguration();
    ASSERT_NE(configuration, nullptr);
    Polices polices;
    ouvrirPolices(&polices, configuration);
    EXPECT_EQ(decrire(composerFixe(&polices, TEXTE, BASE, MISE)),
              "DejaVu Sans 10px, largeur 102400, cadrage 0, 3 ligne(s)");
    for (const Variante &variante : VARIANTES) {
        SCOPED_TRACE(variante.nom);
        EXPECT_EQ(decrire(composerFixe(&polices, TEXTE, variante.style, variante.mise)),
                  variante.attendu);
    }
    libererPolices(&polices);
    libererConfiguration(configuration);
}

} // namespace
