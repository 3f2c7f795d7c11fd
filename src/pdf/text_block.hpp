// Blocks of text laid out by pango: a text in a style, within a width,
// wrapped at words and, for a word wider than the width, between its
// characters; never ellipsized, so that nothing is lost. A block may also
// be shrunk, down to a floor, until it takes at most a given number of
// lines. Everything measured is measured by pango. The texts that are the
// same on every page (the labels, the firm, the column titles) are laid
// out once per run and drawn again on each page, since a layout does not
// depend on the surface it is drawn on.
#pragma once

#include "companion/signals.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <span>
#include <string>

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

// Holds back in this thread, while it lives, the signals that the handler
// cleans up after (signals.hpp). A thread starts with the signal
// mask of the one that starts it: every thread pango starts, always under
// one of these, holds them for good, so that a signal sent to the process
// is handled by the thread that makes the temporary files, which holds it
// back while a file's name is not yet known to the handler, and never by
// one of pango's meanwhile.
class SignauxRetenus {
  public:
    SignauxRetenus() : masque_(retenirSignaux()) {}
    ~SignauxRetenus() {
        rendreSignaux(masque_);
    }
    SignauxRetenus(const SignauxRetenus &) = delete;
    SignauxRetenus &operator=(const SignauxRetenus &) = delete;

  private:
    sigset_t masque_;
};

// DejaVu Sans sets every text. The fonts that take the characters it
// lacks (fonts.cpp) are loaded only once a text needs them: a text laid
// out before then that has such a character is noted, and its page is to
// be made again once they are loaded.
struct Polices {
    PangoFontMap *carte = nullptr;
    PangoContext *contexte = nullptr;
    PangoAttrList *attributs = nullptr; // those of every block
    std::map<std::string, Bloc> fixes;  // the fixed texts laid out so far, by cleFixe
    FcConfig *configuration = nullptr;  // the call's (pdf.hpp), which the map uses
    size_t chargees = 0;                // the font files loaded so far, in their order
    FcCharSet *dejaVu = nullptr;        // the characters of DejaVu Sans, regular and bold
    bool horsDejaVu = false;            // a text laid out without them needs them
    bool reglee = false;                // the context has the PDF surface's settings
};

// Loads the fonts that take the characters DejaVu Sans lacks, for the
// invoice read from chemin; the fixed texts are laid out afresh. On
// failure the message is given and false returned; the next invoice that
// needs them tries again.
bool chargerSecours(Polices *polices, const std::string &chemin);

// Whether every font is loaded, those for the characters DejaVu lacks too.
bool secoursCharges(const Polices *polices);

// Gives the context the settings of the PDF surface that page draws on,
// the first time: every page is drawn on such a surface, with the same
// matrix, so that a layout made for one page stays valid, and is not laid
// out again, on the next. The fonts of the page's styles are then asked
// for (demanderPolices).
void prendreReglagesPdf(Polices *polices, cairo_t *page, std::span<const Style> styles);

// Asks pango for the fonts of each style at once, at its size. Pango
// matches a font description it has not seen in two threads of its own,
// which the first text in that style waits for: asked for together, the
// matches of a page's styles run side by side, not one after the other as
// the page comes to each style. Pango keeps what it found for the texts.
void demanderPolices(Polices *polices, std::span<const Style> styles);

// The text must be valid UTF-8.
Bloc composer(Polices *polices, const std::string &texte, const Style &style, const Mise &mise);

// As composer, for a text that is the same on every page: laid out the
// first time, then shared.
Bloc composerFixe(Polices *polices, const std::string &texte, const Style &style, const Mise &mise);

double hauteur(const Bloc &bloc);

// Draws the block with its top left corner at (x, y), in its style's colour.
void poser(cairo_t *page, const Bloc &bloc, const Style &style, double x, double y);
