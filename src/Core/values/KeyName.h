// The names model entities take from keys: a variable of an indexed
// declaration is named by its symbol, "@@" and the key's text. Two different
// keys give two different names, so the name-keyed store never merges them.
//
//   std::string name;
//   instanceName(name, "x", key, 1);  // x@@[1, a], x@@[1.0000001], x@@["1"]
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Forward.h"

namespace core {

// A number as a key's name writes it: a whole number in decimal, else its
// "{:g}" text where that reads back as the number itself, else the shortest
// text that does (1.0000001, 0.30000000000000004, 1.7976931348623157e+308).
std::string keyNumberText(double x);

// Appends the key's text to `out`: its components joined by ", ", bracketed
// in bracket mode 1 and whenever there are several. Numbers are written by
// keyNumberText; a text as it is stored, unless it could be read as another
// key: a text that is some number's name ("1", "inf"), that starts with a
// double quote, or that holds ", " and is not the key's last component is
// written in double quotes with '"' and '\' escaped by a backslash.
void appendKeyName(std::string& out, const Tuple& key, int32_t bracketMode);

// out := `symbol`, and for a non-empty key "@@" and appendKeyName's text.
void instanceName(std::string& out, std::string_view symbol, const Tuple& key, int32_t bracketMode);

}  // namespace core
