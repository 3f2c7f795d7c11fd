// The variables by which the libraries would write into standard output
// or change the PDF are removed before any of them reads its own: every
// one of their families, whatever follows its prefix; the others stay.
#include "pdf/pdf.hpp"

#include "support/case_name.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Variable {
    const char *nom;
    bool retiree;
};

const Variable VARIABLES[] = {
    {"FC_DEBUG", true},
    {"FC_ANYTHING_ELSE", true},
    {"FONTCONFIG_FILE", true},
    {"FONTCONFIG_PATH", true},
    {"PANGO_LANGUAGE", true},
    {"PANGOCAIRO_BACKEND", true},
    {"CAIRO_DEBUG_PDF", true},
    {"G_MESSAGES_DEBUG", true},
    {"G_DEBUG", true},
    {"GLIB_ANYTHING", true},
    {"GOBJECT_DEBUG", true},
    {"GIO_USE_VFS", true},
    {"HB_OPTIONS", true},
    {"HB_SHAPER_LIST", true},
    {"FRIBIDI_ANYTHING", true},
    {"FREETYPE_PROPERTIES", true},
    {"LANGUAGE", true},
    {"HOME", false},
    {"PATH", false},
    {"LANG", false},
    {"FACTURE_PDF_ESSAI_ECHEC", false},
    {"XFC_DEBUG", false},
    {"LANGUAGES", false},
    {"G", false},
};

class Environnement : public testing::TestWithParam<Variable> {};

TEST_P(Environnement, retireeAvantToutOuGardee) {
    const Variable &variable = GetParam();
    const char *avant = getenv(variable.nom);
    const std::string ancienne = avant != nullptr ? avant : "";
    const bool existait = avant != nullptr;
    ASSERT_EQ(setenv(variable.nom, "1", 1), 0);
    neutraliserEnvironnement();
    EXPECT_EQ(getenv(variable.nom) == nullptr, variable.retiree);
    if (existait) {
        setenv(variable.nom, ancienne.c_str(), 1);
    } else {
        unsetenv(variable.nom);
    }
}

INSTANTIATE_TEST_SUITE_P(Variables, Environnement, testing::ValuesIn(VARIABLES),
                         [](const auto &info) { return nomDeCas(info.param.nom); });

} // namespace
