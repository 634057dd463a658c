// The names model entities take from keys: a variable of an indexed
// declaration is named by its symbol, "@@" and the key's text. Two different
// keys give two different names, so the name-keyed store never merges them.
// Messages name a key in the same digits.
//
//   std::string name;
//   instanceName(name, "x", key, 1);  // x@@[1, a], x@@[1.0000001], x@@["1"]
//   raise(ErrorKind::IndexError, "unknown index {}", keyText(key));  // 2.0000000000000004
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Forward.h"

namespace core {

// A number as a key's name writes it: a whole number in decimal, else its
// "{:g}" text where that reads back as the number itself, else the shortest
// text that does (1.0000001, 0.30000000000000004, 1.7976931348623157e+308),
// as "{}" writes it.
std::string keyNumberText(double x);
// Room that keyNumberText's text needs.
inline constexpr size_t kKeyNumberRoom = 32;
// Writes keyNumberText(x) at `out`, which has kKeyNumberRoom bytes of room;
// answers the end of the text.
char* formatKeyNumber(char* out, double x);

// Appends the key's text to `out`: its components joined by ", ", bracketed
// in bracket mode 1 and whenever there are several. Numbers are written by
// keyNumberText; a text as it is stored, unless it could be read as another
// key: a text that is some number's name ("1", "inf"), that starts with a
// double quote, or that holds ", " and is not the key's last component is
// written in double quotes with '"' and '\' escaped by a backslash.
void appendKeyName(std::string& out, const Tuple& key, int32_t bracketMode);

// A key as messages name it: Tuple::toString(0, false)'s text, numbers in
// the digits that read back as the key ("unknown index 2.0000000000000004",
// not "2"). A single component as Elem::toString(quote) writes it, so.
std::string keyText(const Tuple& key);
std::string keyText(const Elem& component, bool quote);

// out := `symbol`, and for a non-empty key "@@" and appendKeyName's text.
void instanceName(std::string& out, std::string_view symbol, const Tuple& key, int32_t bracketMode);

}  // namespace core
