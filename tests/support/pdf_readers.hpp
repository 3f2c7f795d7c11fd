// The readers a PDF is judged by, each run as a child on the PDF's bytes
// in a folder of its own: qpdf, poppler (pdftotext, pdffonts, pdfinfo) and
// mupdf (mutool). The words' boxes come from pdftotext -bbox-layout, in
// points from the page's top left corner.
#pragma once

#include "support/process.hpp"

#include <string>
#include <vector>

// Runs the reader at argv[0] on the PDF, which is named by the argument
// "document.pdf".
Execution lirePdfAvec(const std::vector<std::string> &argv, const std::string &pdf);

struct Mot {
    double gauche, haut, droite, bas;
    std::string texte;
};

struct PagePdf {
    double largeur, hauteur;
    std::vector<Mot> mots;
};

// Throws std::runtime_error when pdftotext does not read the PDF.
PagePdf pageDuPdf(const std::string &pdf);

// The text without any blank (space, newline, no-break spaces) or
// direction control: a field's text is found in the page's even where it
// wraps.
std::string sansBlancs(const std::string &texte);
