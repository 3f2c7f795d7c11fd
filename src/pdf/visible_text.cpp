#include "pdf/visible_text.hpp"
