// What the operator typed, made fit to be laid out: valid UTF-8 stays as
// its characters, a byte that is not UTF-8 becomes U+FFFD and a control
// byte its visible picture, so that nothing typed is dropped in silence.
// The rules, byte by byte:
//   - a well-formed UTF-8 sequence stays as it is; overlong forms, the
//     surrogates (ED A0 to ED BF) and anything past U+10FFFF are not
//     well-formed;
//   - each byte that is not part of a well-formed sequence becomes one
//     U+FFFD, so a cut sequence of two bytes shows two;
//   - a C0 control byte c (00 to 1F) becomes its picture U+2400 + c (a tab
//     is "␉", a carriage return "␍"), DEL (7F) becomes U+2421 "␡";
//   - a C1 control (U+0080 to U+009F), well-formed but with no picture and
//     nothing to show, becomes one U+FFFD.
// The result is always valid UTF-8.
#pragma once

#include <string>
#include <string_view>

std::string texteVisible(std::string_view octets);
