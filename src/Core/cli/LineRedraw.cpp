// Redrawing the edited line: over several rows or scrolled within one row.
// Each redraw is built as one string and sent with one write.
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>

#include "cli/CharacterWidth.h"
#include "cli/LineEditor.h"

namespace core {

namespace {

// Redraw errors are ignored: the next redraw repaints the whole line.
void writeRedraw(int fd, const std::string& text) {
  const ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;
}

size_t asSize(int value) { return static_cast<size_t>(value); }

}  // namespace

void refreshLine(LineEditState& state) {
  if (lineEditor().multiLineMode)
    redrawMultiRow(state);
  else
    redrawSingleRow(state);
}

void redrawMultiRow(LineEditState& state) {
  const int columns = state.columns;
  const int promptWidth = displayWidth(state.prompt.data(), state.prompt.size());
  const size_t length = asSize(state.length);
  const int total = wrappedColumns(state.buffer, length, length, columns, promptWidth);
  int rows = (promptWidth + total + columns - 1) / columns;
  const int oldRow = (promptWidth + state.previousCursorColumns + columns) / columns;
  const int oldRows = state.maxRows;
  if (rows > state.maxRows) state.maxRows = rows;

  std::string out;
  // Go down to the last row used, then clear every row on the way up.
  if (oldRows - oldRow > 0) out += fmt::format("\x1b[{}B", oldRows - oldRow);
  for (int row = 0; row < oldRows - 1; ++row) out += "\r\x1b[0K\x1b[1A";
  out += "\r\x1b[0K";
  out += state.prompt;
  out.append(state.buffer, length);

  const int cursorColumns =
      wrappedColumns(state.buffer, length, asSize(state.cursor), columns, promptWidth);
  // A line that ends exactly at the right margin: start the next row, so the
  // cursor does not wait beyond the margin.
  if (state.cursor > 0 && state.cursor == state.length &&
      (cursorColumns + promptWidth) % columns == 0) {
    out += "\n\r";
    ++rows;
    if (rows > state.maxRows) state.maxRows = rows;
  }
  const int newRow = (promptWidth + cursorColumns + columns) / columns;
  if (rows - newRow > 0) out += fmt::format("\x1b[{}A", rows - newRow);
  const int column = (promptWidth + cursorColumns) % columns;
  out += column != 0 ? fmt::format("\r\x1b[{}C", column) : std::string("\r");
  state.previousCursorColumns = cursorColumns;
  writeRedraw(state.outputFd, out);
}

void redrawSingleRow(LineEditState& state) {
  const int promptWidth = displayWidth(state.prompt.data(), state.prompt.size());
  const char* view = state.buffer;
  size_t n = asSize(state.length);
  size_t cursor = asSize(state.cursor);
  // Scroll the start out of view until the cursor fits.
  int cursorWidth = displayWidth(view, cursor);
  while (cursor > 0 && promptWidth + cursorWidth >= state.columns) {
    const size_t first = utf8CharLength(view, n, 0);
    cursorWidth -= displayWidth(view, first);
    view += first;
    n -= first;
    cursor -= std::min(first, cursor);
  }
  // Cut the end until the rest fits.
  int viewWidth = displayWidth(view, n);
  while (n > 0 && promptWidth + viewWidth > state.columns) {
    const size_t start = previousClusterStart(view, n, n);
    viewWidth -= displayWidth(view + start, n - start);
    n = start;
  }
  std::string out = "\r";
  out += state.prompt;
  out.append(view, n);
  out += "\x1b[0K";
  out += fmt::format("\r\x1b[{}C", displayWidth(view, std::min(cursor, n)) + promptWidth);
  writeRedraw(state.outputFd, out);
}

}  // namespace core
