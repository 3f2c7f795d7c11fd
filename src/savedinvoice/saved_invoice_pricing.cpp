// The judges of the amounts and the total, in exact rationals (GMP): each
// number shown is the interval of the values that print as it, carried
// through the program's arithmetic, each of its roundings allowed for by
// widening the interval by the rounding's error bound.
#include "savedinvoice/saved_invoice_pricing.hpp"

#include "core/records.hpp"
#include "render/pricing.hpp"
#include "savedinvoice/gmp_values.hpp"

#include <cfloat>
#include <string>

namespace {

// Every value from bas to haut, both included.
struct Intervalle {
    Rationnel bas;
    Rationnel haut;
};

// The factors render/pricing.cpp multiplies by, as its double constants.
constexpr double FACTEUR_TVA = 1.21;
constexpr double FACTEUR_REDUCTION = 0.9;

// A row's amount is the exact product of the quantity, the factors and the
// price, rounded two or three times to double: each rounding to nearest
// is within 2^-53 of its result, since no product leaves the normal range
// (a nonzero float price is at least 2^-149, the factors are near 1, the
// quantity is an integer), and (1 + 2^-53)^3 < 1 + 2^-51.
constexpr mp_bitcnt_t ECART_MONTANT = 51;

// A step of the total rounds the exact sum of a double and a float to
// double, within 2^-53 of its magnitude (and 2^-1075 below the normal
// range), then to float: an infinity from 2^128 - 2^103, halfway from
// FLT_MAX to 2^128, on, else within 2^-24 of the double's magnitude where
// the float is normal and 2^-150 where it is not. The two absolute terms
// together stay below 2^-149. Rounding is monotone: what the ends of an
// interval of sums round to bounds what every sum inside it rounds to.
constexpr mp_bitcnt_t ECART_DOUBLE = 53;
constexpr mp_bitcnt_t ECART_FLOTTANT = 24;
constexpr double DEBORDEMENT = 0x1.ffffffp127;
constexpr double ECART_ABSOLU = 0x1p-149;

// The magnitude the digits "%.Nf" wrote stand for, exactly.
void lireGrandeur(mpq_t grandeur, std::string_view chiffres) {
    std::string entier(chiffres.substr(chiffres.starts_with('-') ? 1 : 0));
    const size_t point = entier.find('.');
    const unsigned long decimales = entier.size() - point - 1;
    entier.erase(point, 1);
    mpz_set_str(mpq_numref(grandeur), entier.c_str(), 10);
    mpz_ui_pow_ui(mpq_denref(grandeur), 10, decimales);
    mpq_canonicalize(grandeur);
}

// The magnitudes that "%.Nf" writes as these digits, its sign apart: half
// the last decimal on either side, and none below zero.
void grandeursEcrites(Intervalle *grandeurs, std::string_view chiffres) {
    Rationnel demi;
    mpz_set_ui(mpq_numref(demi.v), 1);
    mpz_ui_pow_ui(mpq_denref(demi.v), 10, chiffres.size() - chiffres.find('.') - 1);
    mpz_mul_2exp(mpq_denref(demi.v), mpq_denref(demi.v), 1);
    lireGrandeur(grandeurs->haut.v, chiffres);
    mpq_sub(grandeurs->bas.v, grandeurs->haut.v, demi.v);
    mpq_add(grandeurs->haut.v, grandeurs->haut.v, demi.v);
    if (mpq_sgn(grandeurs->bas.v) < 0) {
        mpq_set_ui(grandeurs->bas.v, 0, 1);
    }
}

// The values, signed, that "%.Nf" writes as these digits.
void valeursEcrites(Intervalle *valeurs, std::string_view chiffres) {
    grandeursEcrites(valeurs, chiffres);
    if (chiffres.starts_with('-')) {
        mpq_swap(valeurs->bas.v, valeurs->haut.v);
        mpq_neg(valeurs->bas.v, valeurs->bas.v);
        mpq_neg(valeurs->haut.v, valeurs->haut.v);
    }
}

// x moved by sens × |x| × 2^-bits.
void ecarter(mpq_t x, int sens, mp_bitcnt_t bits) {
    Rationnel ecart;
    mpq_abs(ecart.v, x);
    mpq_div_2exp(ecart.v, ecart.v, bits);
    (sens < 0 ? mpq_sub : mpq_add)(x, x, ecart.v);
}

// Each end moved outwards by its magnitude times 2^-bits.
void elargir(Intervalle *intervalle, mp_bitcnt_t bits) {
    ecarter(intervalle->bas.v, -1, bits);
    ecarter(intervalle->haut.v, 1, bits);
}

bool seRencontrent(const Intervalle &a, const Intervalle &b) {
    return mpq_cmp(a.bas.v, b.haut.v) <= 0 && mpq_cmp(b.bas.v, a.haut.v) <= 0;
}

// The magnitude of the quantity times the factors of its row.
void facteurDeLigne(mpq_t facteur, int32_t quantite) {
    Article article = {};
    article.quantite = quantite;
    Rationnel reduction;
    mpq_set_si(facteur, quantite, 1);
    mpq_abs(facteur, facteur);
    mpq_set_d(reduction.v, FACTEUR_TVA);
    mpq_mul(facteur, facteur, reduction.v);
    if (ligneReduite(&article)) {
        mpq_set_d(reduction.v, FACTEUR_REDUCTION);
        mpq_mul(facteur, facteur, reduction.v);
    }
}

// ---- The total -------------------------------------------------------------

// What the single-precision total can be after the rows added so far. An
// amount is never infinite (a price is a finite float, the quantity an
// integer), so an infinite total stays as it is, and none is ever a NaN.
struct Somme {
    bool finie = true; // some finite total is possible, within finis
    Intervalle finis;
    bool plusInfini = false;
    bool moinsInfini = false;
};

// Which of a float and the infinities the doubles of the interval round to.
void deborder(Somme *somme, const Intervalle &doubles) {
    Rationnel limite;
    mpq_set_d(limite.v, DEBORDEMENT);
    somme->plusInfini = somme->plusInfini || mpq_cmp(doubles.haut.v, limite.v) >= 0;
    somme->finie = mpq_cmp(doubles.bas.v, limite.v) < 0;
    mpq_neg(limite.v, limite.v);
    somme->moinsInfini = somme->moinsInfini || mpq_cmp(doubles.bas.v, limite.v) <= 0;
    somme->finie = somme->finie && mpq_cmp(doubles.haut.v, limite.v) > 0;
}

// No finite float lies beyond FLT_MAX, on either side.
void garderLesFlottants(Intervalle *intervalle) {
    Rationnel plusGrand;
    mpq_set_d(plusGrand.v, FLT_MAX);
    if (mpq_cmp(intervalle->haut.v, plusGrand.v) > 0) {
        mpq_set(intervalle->haut.v, plusGrand.v);
    }
    mpq_neg(plusGrand.v, plusGrand.v);
    if (mpq_cmp(intervalle->bas.v, plusGrand.v) < 0) {
        mpq_set(intervalle->bas.v, plusGrand.v);
    }
}

// total = (float)(montant + (double)total), as render/invoice_document.cpp
// adds each row.
void ajouterMontant(Somme *somme, std::string_view montant) {
    if (!somme->finie) {
        return;
    }
    Intervalle exacte;
    Rationnel absolu;
    valeursEcrites(&exacte, montant);
    mpq_add(exacte.bas.v, exacte.bas.v, somme->finis.bas.v);
    mpq_add(exacte.haut.v, exacte.haut.v, somme->finis.haut.v);
    elargir(&exacte, ECART_DOUBLE);
    deborder(somme, exacte);
    elargir(&exacte, ECART_FLOTTANT);
    mpq_set_d(absolu.v, ECART_ABSOLU);
    mpq_sub(somme->finis.bas.v, exacte.bas.v, absolu.v);
    mpq_add(somme->finis.haut.v, exacte.haut.v, absolu.v);
    garderLesFlottants(&somme->finis);
}

} // namespace

bool montantDecoule(std::string_view prix, int32_t quantite, std::string_view montant) {
    // The sign of a product is the parity of its factors' signs, zeros
    // included; "%.2f" writes it whatever the magnitude.
    const bool negatif = (quantite < 0) != prix.starts_with('-');
    if (montant.starts_with('-') != negatif) {
        return false;
    }
    Intervalle calcules;
    Intervalle ecrits;
    Rationnel facteur;
    grandeursEcrites(&calcules, prix);
    facteurDeLigne(facteur.v, quantite);
    mpq_mul(calcules.bas.v, calcules.bas.v, facteur.v);
    mpq_mul(calcules.haut.v, calcules.haut.v, facteur.v);
    elargir(&calcules, ECART_MONTANT);
    grandeursEcrites(&ecrits, montant);
    return seRencontrent(calcules, ecrits);
}

bool totalDecoule(const std::vector<LigneLue> &lignes, std::string_view total) {
    Somme somme;
    for (const LigneLue &ligne : lignes) {
        ajouterMontant(&somme, ligne.montant);
    }
    if (total == "inf" || total == "-inf") {
        return total == "inf" ? somme.plusInfini : somme.moinsInfini;
    }
    if (total.ends_with("nan")) {
        return false;
    }
    Intervalle ecrits;
    valeursEcrites(&ecrits, total);
    return somme.finie && seRencontrent(somme.finis, ecrits);
}
