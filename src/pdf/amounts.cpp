#include "pdf/amounts.hpp"
