// Parsing read templates.
#include "builtins/ReadTemplate.h"

#include <algorithm>
#include <cstdint>

#include "interp/CodeNode.h"
#include "values/Ascii.h"

namespace core {

namespace {

// The angle brackets separate items just as blanks and commas do, so parseItems never sees the
// grouping; parseReadTemplate works that out from the whole text.
bool isItemSeparator(char c) { return c == ' ' || c == ',' || c == '<' || c == '>'; }

// One item at `at`: an optionally signed decimal integer, optional white space
// and one type character (read as "%d %c" would).
ReadItem parseItem(const CodeNode& node, const std::string& text, size_t at) {
  size_t p = at;
  while (p < text.size() && isAsciiSpace(text[p])) ++p;
  const size_t numberStart = p;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  const size_t digitsStart = p;
  int64_t value = 0;
  while (p < text.size() && isAsciiDigit(text[p])) {
    // Stops adding digits once the value has passed INT32_MAX, which keeps it below 2^35 and the
    // int64_t from overflowing however long the number is. The remaining digits are still
    // consumed, so that p reaches the type character.
    if (value <= INT32_MAX) value = value * 10 + (text[p] - '0');
    ++p;
  }
  if (p == digitsStart) node.raise(ErrorKind::IOReadError, "invalid read template syntax");
  const std::string written = text.substr(numberStart, p - numberStart);
  while (p < text.size() && isAsciiSpace(text[p])) ++p;
  if (p == text.size()) node.raise(ErrorKind::IOReadError, "invalid read template syntax");
  if (text[numberStart] == '-') value = -value;
  if (value < 1 || value > ReadTemplate::kMaxFields) {
    // A number this large may have stopped growing before its last digit, so the message quotes
    // the text as written; a smaller one, such as 0 or -3, is shown by value.
    if (value > INT32_MAX || value < -INT32_MAX)
      node.raise(ErrorKind::ValueError, "invalid field number {}", written);
    node.raise(ErrorKind::ValueError, "invalid field number {}", value);
  }
  const char type = text[p];
  if (type != 'n' && type != 's') node.raise(ErrorKind::TypeError, "invalid field type {}", type);
  // Templates count fields from 1 and ReadItem from 0: "3n" becomes {'n', 2}.
  return ReadItem{type, static_cast<int32_t>(value - 1)};
}

std::vector<ReadItem> parseItems(const CodeNode& node, const std::string& text) {
  std::vector<ReadItem> items;
  size_t at = 0;
  while (at < text.size() && isItemSeparator(text[at])) ++at;
  while (at < text.size() && items.size() < ReadTemplate::kMaxFields) {
    items.push_back(parseItem(node, text, at));
    while (at < text.size() && !isItemSeparator(text[at])) ++at;
    while (at < text.size() && isItemSeparator(text[at])) ++at;
  }
  return items;
}

char lastNonSpace(const std::string& text) {
  auto it = std::find_if(text.rbegin(), text.rend(), [](char c) { return !isAsciiSpace(c); });
  return it == text.rend() ? '\0' : *it;
}

}  // namespace

ReadTemplate parseReadTemplate(const CodeNode& node, const std::string& text) {
  const auto opens = std::count(text.begin(), text.end(), '<');
  const auto closes = std::count(text.begin(), text.end(), '>');
  if (opens > 1 || closes > 1 || opens != closes)
    node.raise(ErrorKind::RuntimeError, "not a valid read template");

  ReadTemplate result;
  // A plus sign anywhere selects the whole-line modes, whose four spellings must match exactly,
  // blanks included. A signed item such as "+1n" is therefore refused here, although parseItem
  // would accept the sign.
  if (text.find('+') != std::string::npos) {
    if (text == "<n+>" || text == "<s+>")
      result.mode = ReadMode::LineTuple;
    else if (text == "n+" || text == "s+")
      result.mode = ReadMode::LineEntry;
    else
      node.raise(ErrorKind::RuntimeError, "not a valid read template");
    // Each accepted spelling has its type letter right before the plus sign, so the index cannot
    // underflow.
    result.lineType = text[text.find('+') - 1];
    result.fieldsNeeded = ReadTemplate::kMaxFields;
    return result;
  }

  result.items = parseItems(node, text);
  if (closes == 0) {
    if (result.items.size() != 1)
      node.raise(ErrorKind::RuntimeError, "invalid read template, only one field allowed");
    result.mode = ReadMode::TemplateEntry;
  } else {
    // With brackets, the last visible character decides: "<1s 2n>" ends in '>' and is a tuple, for
    // which one item is enough, while "<1s> 2n" is an entry and needs at least a key and a value.
    const bool tuple = lastNonSpace(text) == '>';
    if (result.items.size() < (tuple ? 1u : 2u))
      node.raise(ErrorKind::RuntimeError, "invalid read template, not enough fields");
    result.mode = tuple ? ReadMode::TemplateTuple : ReadMode::TemplateEntry;
  }
  // The highest field counts, not the number of items: "<1s> 5n" has two items but needs 5 fields.
  for (const ReadItem& item : result.items)
    result.fieldsNeeded = std::max(result.fieldsNeeded, item.field + 1);
  return result;
}

}  // namespace core
