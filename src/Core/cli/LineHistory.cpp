// The editor's process-wide globals and its in-memory history.
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "builtins/InputDescriptor.h"
#include "cli/LineEditor.h"
#include "instance/Console.h"
#include "values/Utf8Boundary.h"

namespace core {

namespace {

constexpr size_t kSmallHistoryLimit = 100;
constexpr size_t kLargeHistoryLimit = 65535;

size_t historyLimit(const LineEditorGlobals& editor) {
  return editor.largeHistory ? kLargeHistoryLimit : kSmallHistoryLimit;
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

void warnSkipped(const char* path, const std::string& reason) {
  writeToStderr(fmt::format("Warning: history file {} skipped: {}\n", path, reason));
}

// The whole text of the open history file; nothing, with a warning, for a
// file the history cannot have come from: one that is not a regular file
// (a device or a pipe may never end), or one larger than the history holds.
std::optional<std::string> historyText(InputDescriptor& file, const char* path) {
  if (file.regularSize() < 0) {
    warnSkipped(path, "not a regular file");
    return std::nullopt;
  }
  const size_t limit = historyLimit(lineEditor()) * kLineBufferSize;
  const auto tooLarge = [&] {
    warnSkipped(path, fmt::format("larger than {} bytes", limit));
    return std::nullopt;
  };
  if (static_cast<uintmax_t>(file.regularSize()) > limit) return tooLarge();
  std::string text;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t count = file.read(chunk, sizeof chunk);
    if (count < 0) {
      warnSkipped(path, std::strerror(errno));
      return std::nullopt;
    }
    if (count == 0) return text;
    // A file that grows while it is read is measured as it is read.
    if (text.size() + static_cast<size_t>(count) > limit) return tooLarge();
    text.append(chunk, static_cast<size_t>(count));
  }
}

}  // namespace

LineHistory::LineHistory(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) push_back(line);
}

void LineHistory::grow(std::string_view line) {
  // The ring opens at its end, oldest first again.
  std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(first_), slots_.end());
  first_ = 0;
  slots_.emplace_back(line);
  ++size_;
}

void LineHistory::resize(size_t count) {
  while (size_ > count) pop_back();
  while (size_ < count) push_back({});
}

void LineHistory::clear() {
  slots_.clear();
  first_ = size_ = 0;
}

bool LineHistory::operator==(const LineHistory& other) const {
  if (size_ != other.size_) return false;
  for (size_t i = 0; i < size_; ++i)
    if ((*this)[i] != other[i]) return false;
  return true;
}

LineEditorGlobals& lineEditor() {
  static LineEditorGlobals globals;
  return globals;
}

bool appendHistoryEntry(std::string_view line) {
  LineEditorGlobals& editor = lineEditor();
  LineHistory& history = editor.history;
  if (!history.empty() && history.back() == line) return false;
  // At the limit the oldest entry gives its room to the newest.
  if (history.size() >= historyLimit(editor)) history.pop_front();
  history.push_back(line);
  return true;
}

bool readHistoryFile(const char* path) {
  // A pipe opens at once, without waiting for a writer, and is then skipped.
  InputDescriptor file = InputDescriptor::open(path);
  if (!file.isOpen()) return false;
  const std::optional<std::string> text = historyText(file, path);
  if (!text) return false;
  for (size_t start = 0; start < text->size();) {
    const size_t end = std::min(text->find('\n', start), text->size());
    appendHistoryEntry(withoutControlCharacters(text->substr(start, end - start)).c_str());
    start = end + 1;
  }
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
  const size_t length = utf8Prefix(entry, static_cast<size_t>(state.capacity)).size();
  std::memcpy(state.buffer, entry.data(), length);
  state.buffer[length] = '\0';
  state.length = state.cursor = static_cast<int>(length);
  refreshLine(state);
}

}  // namespace core
