// The price of one invoice line: 21 % VAT on every line, 10 % off a line
// of 20 units or more. The unit price is widened to double and the
// products are formed in double in this exact order, so that every amount,
// and the single-precision total built from them, comes out the same on
// every run.
#include "render/pricing.hpp"

namespace {
constexpr double FACTEUR_TVA = 1.21;
constexpr double FACTEUR_REDUCTION = 0.9;
constexpr int32_t SEUIL_REDUCTION = 20;
} // namespace

double montantLigne(const Article *article) {
    const double prix = article->prixHTVA;
    const double quantite = article->quantite;
    if (article->quantite < SEUIL_REDUCTION) {
        return quantite * (FACTEUR_TVA * prix);
    }
    return quantite * (FACTEUR_REDUCTION * (prix * FACTEUR_TVA));
}

bool ligneReduite(const Article *article) {
    return article->quantite >= SEUIL_REDUCTION;
}
