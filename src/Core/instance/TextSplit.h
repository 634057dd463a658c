// Splitting, replacing and trimming of byte strings. The white-space set of
// the trimming functions is blank, \n, \r, \t, \f and \v, nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The non-empty pieces of `text` cut at every `delimiter`, each trimmed at
// both ends first when `trim` is set.
std::vector<std::string> splitString(const std::string& text, char delimiter, bool trim);

// `text` with every occurrence of `pattern` (not empty), left to right and
// without overlap, replaced by `replacement`.
std::string replaceAll(const std::string& text, const std::string& pattern,
                       const std::string& replacement);

// The words of `text` cut at runs of the characters in `separators`. A part
// in single or double quotes belongs to its word without the quotes and may
// hold separators; '' alone makes an empty word. Nothing when a quote stays
// open at the end.
std::optional<std::vector<std::string>> splitQuotedWords(std::string_view text,
                                                         std::string_view separators);

void rtrim(std::string& text);
void ltrim(std::string& text);

}  // namespace core
