// What the operator typed, made fit to be laid out: valid UTF-8 stays as
// its characters, a byte that is not UTF-8 becomes U+FFFD and a control
// byte its visible picture, so that nothing typed is dropped in silence.
#pragma once

#include <string>
#include <string_view>

std::string texteVisible(std::string_view octets);
