// Splitting, replacing and trimming of byte strings. The white-space set of
// the trimming functions is blank, \n, \r, \t, \f and \v, nothing else.
#pragma once

#include <string>
#include <vector>

namespace core {

// The non-empty pieces of `text` cut at every `delimiter`, each trimmed at
// both ends first when `trim` is set.
std::vector<std::string> splitString(const std::string& text, char delimiter, bool trim);

// `text` with every occurrence of `pattern` (not empty), left to right and
// without overlap, replaced by `replacement`.
std::string replaceAll(const std::string& text, const std::string& pattern,
                       const std::string& replacement);

void rtrim(std::string& text);
void ltrim(std::string& text);

}  // namespace core
