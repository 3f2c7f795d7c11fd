// Each invoice's page as drawn: poppler (pdftoppm) renders it, and the
// image is compared with the one of tests/pages that was reviewed by eye
// when the layout last changed. Every block's place and size, every font
// size and weight, every colour, every rule and the shaded row of titles
// show in it, where the text read back does not tell them. The comparison
// is tolerant of the antialiasing of another poppler or cairo, never of a
// block moved by a point.
//
// A reviewed change of layout writes the new images in one step:
// FACTURE_PAGES_NOUVELLES=1 ctest -R pdf_page_matches (README, "The pages
// as drawn"), and they are looked at before they are committed.
#include "support/bytes.hpp"
#include "support/case_name.hpp"
#include "support/pdf_readers.hpp"
#include "support/saved_invoice_pdfs.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Fine enough that a point is more than a pixel.
constexpr char RESOLUTION[] = "100";
// A pixel differs when one of its channels is off by more than this, of
// 255: another antialiasing moves an edge's grey by less, where the
// lightest rule moved by a point changes its pixels by twice as much.
constexpr int ECART_PAR_CANAL = 12;
// And the page differs when more than these pixels do: a hyphen at a
// break, the smallest change seen, makes eight.
constexpr long PIXELS_TOLERES = 4;

std::string cheminDeReference(const FactureDEssai &facture) {
    return std::string(FACTURE_PAGES) + "/" + nomDeCas(facture.nom.c_str()) + ".png";
}

std::string pngDeLaPage(const std::string &pdf) {
    const Execution rendu = lirePdfAvec(
        {"/usr/bin/pdftoppm", "-r", RESOLUTION, "-png", "-singlefile", "document.pdf"}, pdf);
    EXPECT_EQ(resume(rendu), "exit 0") << rendu.erreurs;
    return rendu.sortie;
}

struct LiberationImage {
    void operator()(cairo_surface_t *image) const {
        cairo_surface_destroy(image);
    }
};
using Image = std::unique_ptr<cairo_surface_t, LiberationImage>;

// The PNG's pixels, decoded by cairo into 32-bit RGB.
Image imageDe(const std::string &png) {
    struct Lecture {
        const std::string *octets;
        size_t lus;
    } lecture{&png, 0};
    auto lire = [](void *source, unsigned char *donnees, unsigned int taille) {
        auto *etat = static_cast<Lecture *>(source);
        if (etat->octets->size() - etat->lus < taille) {
            return CAIRO_STATUS_READ_ERROR;
        }
        memcpy(donnees, etat->octets->data() + etat->lus, taille);
        etat->lus += taille;
        return CAIRO_STATUS_SUCCESS;
    };
    Image image(cairo_image_surface_create_from_png_stream(lire, &lecture));
    cairo_surface_flush(image.get());
    return image;
}

// How far two pixels' channels are apart, at most.
int ecart(uint32_t un, uint32_t autre) {
    int plus = 0;
    for (int decalage = 0; decalage < 24; decalage += 8) {
        const int a = static_cast<int>((un >> decalage) & 0xff);
        const int b = static_cast<int>((autre >> decalage) & 0xff);
        plus = std::max(plus, std::abs(a - b));
    }
    return plus;
}

// The pixels that differ, and the box that holds them, in pixels.
struct Differences {
    long pixels = 0;
    int gauche = 0, haut = 0, droite = -1, bas = -1;
};

uint32_t pixel(cairo_surface_t *image, int x, int y) {
    const unsigned char *ligne = cairo_image_surface_get_data(image) +
                                 static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(image);
    uint32_t valeur = 0;
    memcpy(&valeur, ligne + 4 * static_cast<ptrdiff_t>(x), sizeof valeur);
    return valeur;
}

Differences comparer(cairo_surface_t *attendue, cairo_surface_t *obtenue) {
    Differences differences;
    for (int y = 0; y < cairo_image_surface_get_height(attendue); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(attendue); ++x) {
            if (ecart(pixel(attendue, x, y), pixel(obtenue, x, y)) > ECART_PAR_CANAL) {
                differences.gauche = differences.pixels == 0 ? x : std::min(differences.gauche, x);
                differences.haut = differences.pixels == 0 ? y : differences.haut;
                differences.droite = std::max(differences.droite, x);
                differences.bas = y;
                ++differences.pixels;
            }
        }
    }
    return differences;
}

std::string decrire(const Differences &differences) {
    std::ostringstream texte;
    texte << differences.pixels << " pixels differ, within x " << differences.gauche << " to "
          << differences.droite << " and y " << differences.haut << " to " << differences.bas
          << " (at " << RESOLUTION << " dpi)";
    return texte.str();
}

void ecrireReference(const std::string &chemin, const std::string &png) {
    std::ofstream(chemin, std::ios::binary) << png;
}

class PageDUneFacture : public testing::TestWithParam<FactureDEssai> {};

TEST_P(PageDUneFacture, RenduCommeSonImageRevue) {
    const std::string png = pngDeLaPage(produire(GetParam()).pdf);
    const std::string chemin = cheminDeReference(GetParam());
    if (const char *nouvelles = getenv("FACTURE_PAGES_NOUVELLES"); nouvelles != nullptr) {
        ecrireReference(chemin, png);
        GTEST_SKIP() << "written anew, to be reviewed: " << chemin;
    }
    const Image attendue = imageDe(lireFichier(chemin));
    const Image obtenue = imageDe(png);
    ASSERT_EQ(cairo_surface_status(attendue.get()), CAIRO_STATUS_SUCCESS) << chemin;
    ASSERT_EQ(cairo_surface_status(obtenue.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(obtenue.get()),
              cairo_image_surface_get_width(attendue.get()));
    ASSERT_EQ(cairo_image_surface_get_height(obtenue.get()),
              cairo_image_surface_get_height(attendue.get()));
    const Differences differences = comparer(attendue.get(), obtenue.get());
    EXPECT_LE(differences.pixels, PIXELS_TOLERES) << decrire(differences) << " from " << chemin;
}

INSTANCIER_TABLE_NOMMEE(Factures, PageDUneFacture, facturesDEssai(),
                        [](const FactureDEssai &facture) { return nomDeCas(facture.nom.c_str()); });

} // namespace
