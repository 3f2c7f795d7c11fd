// Parameterised cases are named after their description, made into a
// valid test name.
#pragma once

#include <string>

std::string nomDeCas(const char *description);

#define NOMMER_PAR_DESCRIPTION(Type)                                                               \
    [](const testing::TestParamInfo<Type> &info) { return nomDeCas(info.param.nom); }
