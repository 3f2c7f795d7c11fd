// Inside the rendering: whether a line gets the quantity reduction, so
// that the mark of a row and its amount follow the same threshold.
#pragma once

#include "core/records.hpp"

bool ligneReduite(const Article *article);
