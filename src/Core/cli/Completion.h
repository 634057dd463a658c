// Tab completion of the interactive loop's commands and option lines.
//
//   std::vector<std::string> candidates;
//   completeCommand("c", candidates);   // "cd", "clear"
#pragma once

#include <string>
#include <vector>

namespace core {

// Appends the candidates for the first character of `text`.
void completeCommand(const char* text, std::vector<std::string>& candidates);

}  // namespace core
