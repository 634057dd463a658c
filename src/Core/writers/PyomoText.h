// Text operations of the Pyomo script generator: placeholder replacement,
// joining, keys of table rows and the Python spelling of constants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"

namespace core {

// Replaces every occurrence of `pattern` (never empty) in `text`, left to
// right; inserted text is not searched again.
void pyomoReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);
// Replaces the first occurrence only; no occurrence leaves `text` as it is.
void pyomoReplaceFirst(std::string& text, std::string_view pattern, std::string_view replacement);
// separator + item for every item, in order: joinPrefixed(",", {"i", "j"}) is ",i,j".
std::string joinPrefixed(std::string_view separator, const std::vector<std::string>& items);
// The items joined by `separator` ("" for none).
std::string joinTexts(const std::vector<std::string>& items, std::string_view separator);

// A row key as one Python value: a key of several comma-separated parts is
// wrapped in parentheses, unless one pair of them already encloses it all
// ("1,2" gives "(1,2)"; "(1,2)", "1" and blank keys stay as they are).
std::string parenKey(const std::string& key);

// A number as the script writes it, read back by Python as the same double:
// infinite values as the script's "infinity" or "-infinity", whole numbers
// in the 64-bit range as integers, others in the shortest form that
// round-trips (1234.5678, 1e+20, 1.7976931348623157e+308).
std::string pyomoNumberText(double value);
// A Python string literal of `text` in double quotes; quotes, backslashes and
// control characters are escaped, so the literal keeps the text exactly.
std::string pythonStringLiteral(std::string_view text);

// The relation of a constraint as Python writes it: code 1 ">=", 2 "<=",
// 4 "=="; any other code cannot be translated (PyomoUntranslatable).
std::string pyomoRelationText(const NodePtr& node);

}  // namespace core
