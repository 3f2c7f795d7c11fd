// Blocks of text laid out by pango: a text in a style, within a width,
// wrapped at words and, for a word wider than the width, between its
// characters; never ellipsized, so that nothing is lost. A block may also
// be shrunk, down to a floor, until it takes at most a given number of
// lines. Everything measured is measured by pango. The texts that are the
// same on every page (the labels, the firm, the column titles) are laid
// out once per run and drawn again on each page, since a layout does not
// depend on the surface it is drawn on.
#pragma once

#include "pdf/fonts.hpp"

#include <pango/pangocairo.h>

#include <string>

// Where a block's lines go within its width.
enum class Cadrage {
    Gauche = PANGO_ALIGN_LEFT,
    Centre = PANGO_ALIGN_CENTER,
    Droite = PANGO_ALIGN_RIGHT
};

struct Mise {
    double largeur;
    Cadrage cadrage = Cadrage::Gauche;
    int lignesAuPlus = 0;      // 0: as many as the text needs, at the style's size
    double tailleMinimale = 0; // the floor of the shrinking
};

// The text must be valid UTF-8.
Bloc composer(Polices *polices, const std::string &texte, const Style &style, const Mise &mise);

// As composer, for a text that is the same on every page: laid out the
// first time, then shared.
Bloc composerFixe(Polices *polices, const std::string &texte, const Style &style, const Mise &mise);

double hauteur(const Bloc &bloc);

// Draws the block with its top left corner at (x, y), in its style's colour.
void poser(cairo_t *page, const Bloc &bloc, const Style &style, double x, double y);
