// The fonts of every page and their state, in one module (fonts.cpp): the
// call's private fontconfig configuration, pango's font map and context on
// it, the fonts loaded so far and whether a text needs those not yet
// loaded, and the layouts of the fixed texts made with them, which go when
// the fonts change. The blocks of text laid out with them are in
// text_block.hpp.
#pragma once

#include "companion/signals.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <span>
#include <string>

// A text's style: its size, its weight and its colour.
struct Style {
    double taille; // in points
    bool gras;
    double rouge, vert, bleu;
};

// A layout of pango, released with its owner.
struct LiberationBloc {
    void operator()(PangoLayout *bloc) const {
        g_object_unref(bloc);
    }
};
using Bloc = std::unique_ptr<PangoLayout, LiberationBloc>;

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

// The fonts, in a fontconfig configuration of the program's own, loaded
// once per call: DejaVu Sans, the others only for an invoice that needs
// them (below). Fontconfig starts no thread, so that worker
// processes forked afterwards share it as it was loaded (workers.hpp).
// Null, with the message given, when a font cannot be loaded.
FcConfig *chargerConfiguration();
void libererConfiguration(FcConfig *configuration);

// Whether this process can have the threads pango starts (fonts.cpp),
// checked before it lets pango start any.
bool filsPossibles();

// The text context and the fixed texts every page of one process shares,
// on that configuration (below). Pango may start threads of its
// own from here on.
void ouvrirPolices(Polices *polices, FcConfig *configuration);
void libererPolices(Polices *polices);

// The font description of a style at a size.
PangoFontDescription *decrirePolice(const Style &style, double taille);
