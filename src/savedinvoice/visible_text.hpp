// What the operator typed, made fit to be laid out: valid UTF-8 stays as
// its characters, a byte that is not UTF-8 becomes U+FFFD and a control
// byte its visible picture, so that nothing typed is dropped in silence,
// nothing breaks a line, and cairo takes every character.
// The rules, byte by byte:
//   - a well-formed UTF-8 sequence stays as it is; overlong forms, the
//     surrogates (ED A0 to ED BF) and anything past U+10FFFF are not
//     well-formed;
//   - each byte that is not part of a well-formed sequence becomes one
//     U+FFFD, so a cut sequence of two bytes shows two;
//   - a C0 control byte c (00 to 1F) becomes its picture U+2400 + c (a tab
//     is "␉", a carriage return "␍"), DEL (7F) becomes U+2421 "␡";
//   - a C1 control (U+0080 to U+009F), well-formed but with no picture and
//     nothing to show, becomes one U+FFFD;
//   - a noncharacter (U+FDD0 to U+FDEF, and the last two code points of
//     every plane, U+FFFE, U+FFFF ... U+10FFFF), which cairo refuses to
//     draw, becomes one U+FFFD;
//   - the line and paragraph separators U+2028 and U+2029, which would
//     break the line as a newline does, become U+2424 "␤", the picture of
//     a newline.
// The result is always valid UTF-8, and holds no character that ends a
// line.
#pragma once

#include <string>
#include <string_view>

std::string texteVisible(std::string_view octets);

// The visible text of a field shown beside others in one block, isolated
// from them: it is put between U+2068 FIRST STRONG ISOLATE and U+2069 POP
// DIRECTIONAL ISOLATE, so that neither its direction (a right-to-left
// name) nor a direction control it leaves open (a U+202E RIGHT-TO-LEFT
// OVERRIDE at its end) reaches the next field. The isolates it opens
// itself are closed before its own, and a U+2069 that would close its own
// early becomes U+FFFD.
std::string texteIsole(std::string_view octets);
