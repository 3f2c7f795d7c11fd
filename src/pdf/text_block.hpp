// Blocks of text laid out by pango: a text in a style, within a width,
// wrapped at words and, for a word wider than the width, between its
// characters; never ellipsized, so that nothing is lost. A block may also
// be shrunk, down to a floor, until it takes at most a given number of
// lines. Everything measured is measured by pango.
#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>

struct Polices {
    PangoFontMap *carte;
    PangoContext *contexte;
};

struct Style {
    double taille; // in points
    bool gras;
    double rouge, vert, bleu;
};

struct LiberationBloc {
    void operator()(PangoLayout *bloc) const {
        g_object_unref(bloc);
    }
};
using Bloc = std::unique_ptr<PangoLayout, LiberationBloc>;

// Where a block's lines go within its width.
enum class Cadrage { Gauche, Centre, Droite };

struct Mise {
    double largeur;
    Cadrage cadrage = Cadrage::Gauche;
    int lignesAuPlus = 0;      // 0: as many as the text needs, at the style's size
    double tailleMinimale = 0; // the floor of the shrinking
};

// The text must be valid UTF-8.
Bloc composer(const Polices *polices, const std::string &texte, const Style &style,
              const Mise &mise);

double hauteur(const Bloc &bloc);

// Draws the block with its top left corner at (x, y), in its style's colour.
void poser(cairo_t *page, const Bloc &bloc, const Style &style, double x, double y);
