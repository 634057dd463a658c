// The editor's process-wide globals and its in-memory history.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "cli/LineEditor.h"

namespace core {

namespace {

constexpr size_t kSmallHistoryLimit = 100;
constexpr size_t kLargeHistoryLimit = 65535;

size_t historyLimit() {
  return lineEditor().largeHistory ? kLargeHistoryLimit : kSmallHistoryLimit;
}

// A history line without the bytes a terminal would act on when it is shown
// again: C0 controls other than tab, DEL, and C1 controls in UTF-8 form.
std::string withoutControlCharacters(const std::string& line) {
  std::string kept;
  kept.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) continue;
    if (byte == 0xC2 && i + 1 < line.size()) {
      const auto next = static_cast<unsigned char>(line[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++i;
        continue;
      }
    }
    kept += line[i];
  }
  return kept;
}

}  // namespace

LineEditorGlobals& lineEditor() {
  static LineEditorGlobals globals;
  return globals;
}

bool appendHistoryEntry(const char* line) {
  LineHistory& history = lineEditor().history;
  if (!history.empty() && history.back() == line) return false;
  if (history.size() >= historyLimit()) history.pop_front();
  history.emplace_back(line);
  return true;
}

bool readHistoryFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);)
    appendHistoryEntry(withoutControlCharacters(line).c_str());
  return true;
}

void recallHistory(LineEditState& state, int direction) {
  LineHistory& history = lineEditor().history;
  const int size = static_cast<int>(history.size());
  if (size < 2) return;
  history[static_cast<size_t>(size - 1 - state.historyIndex)].assign(
      state.buffer, static_cast<size_t>(state.length));
  state.historyIndex += direction == 1 ? 1 : -1;
  if (state.historyIndex < 0) {
    state.historyIndex = 0;
    return;
  }
  if (state.historyIndex >= size) {
    state.historyIndex = size - 1;
    return;
  }
  const std::string& entry = history[static_cast<size_t>(size - 1 - state.historyIndex)];
  // An entry longer than the buffer is cut at a character boundary.
  size_t length = std::min(entry.size(), static_cast<size_t>(state.capacity));
  if (length < entry.size())
    while (length > 0 && (static_cast<unsigned char>(entry[length]) & 0xC0) == 0x80) --length;
  std::memcpy(state.buffer, entry.data(), length);
  state.buffer[length] = '\0';
  state.length = state.cursor = static_cast<int>(length);
  refreshLine(state);
}

}  // namespace core
