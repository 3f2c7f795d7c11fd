// GMP's integers and rationals as the reader's arithmetic holds them: a
// value made at its declaration and released with its scope, never copied.
#pragma once

#include <gmp.h>

template <typename Valeur, auto initialiser, auto liberer> struct ValeurGmp {
    Valeur v;
    ValeurGmp() {
        initialiser(v);
    }
    ~ValeurGmp() {
        liberer(v);
    }
    ValeurGmp(const ValeurGmp &) = delete;
    ValeurGmp &operator=(const ValeurGmp &) = delete;
};

using Entier = ValeurGmp<mpz_t, mpz_init, mpz_clear>;
using Rationnel = ValeurGmp<mpq_t, mpq_init, mpq_clear>;
