// Records as the tests build them: every field given, in the record's
// order, texts cut to their capacity; and the invoice file's bytes that
// the render writes of them.
#pragma once

#include "core/records.hpp"

#include <string>

Client client(const char *nom, const char *rue, const char *numero, const char *localite,
              int32_t codePostal, const char *telephone, const char *email, Date anniversaire);

Article article(const char *nom, float prix, int32_t quantite);

// What sauvergarderFacture writes into an invoice file.
std::string ecritEnFichier(const Date *date, const Facture *facture);
