// Records as the tests build them: every field given, in the record's
// order, texts cut to their capacity.
#pragma once

#include "core/records.hpp"

Client client(const char *nom, const char *rue, const char *numero, const char *localite,
              int32_t codePostal, const char *telephone, const char *email, Date anniversaire);
