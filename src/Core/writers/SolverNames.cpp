// The spelling of model names in MPS and LP files.
#include "writers/SolverNames.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "algebra/Cons.h"
#include "algebra/Var.h"
#include "values/Exception.h"
#include "values/OrderedOutput.h"

namespace core {

namespace {

[[noreturn]] void raiseEmptyName(std::string_view name) {
  raise(ErrorKind::IOWriteError, "mps writer error when generate name, related name: {}", name);
}


// Letters, digits and !#$%&().;?@_{}~: the characters every LP reader takes.
constexpr std::array<bool, 256> kLpNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[static_cast<size_t>(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = true;
  for (char c : std::string_view("!#$%&().;?@_{}~")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// x#1$a -> x[1,"a"]: each '#' or '$' opens the next element of the list, a
// '$' a quoted one; the output stops growing at width - 6 characters.
void bracketedName(std::string& out, int32_t width, std::string_view name) {
  out.clear();
  const auto stop = static_cast<size_t>(std::max(width - 6, 0));
  bool quoted = false;
  bool marker = false;
  for (char c : name) {
    if (out.size() >= stop) break;
    if (c != '#' && c != '$') {
      out += c;
      continue;
    }
    if (quoted) out += '"';
    quoted = false;
    out += marker ? ',' : '[';
    marker = true;
    if (c == '$') {
      out += '"';
      quoted = true;
    }
  }
  if (out.size() < static_cast<size_t>(std::max(width - 2, 0))) {
    if (quoted) out += '"';
    if (marker) out += ']';
  }
}

// Blanks and the control characters (0x00 to 0x1F, white space among them,
// and 0x7F): white space ends an MPS name, and readers refuse the others.
bool isBlankOrControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == ' ' || byte < 0x20 || byte == 0x7f;
}

}  // namespace

void copyNameChars(std::string& out, std::string_view name, size_t count) {
  out.assign(name.substr(0, std::min(count, name.size())));
}

// In one pass: the first "__" left out, commas, blanks and control
// characters to '_', and a last '_' that was not one of those dropped.
void mpsName(std::string& out, std::string_view name) {
  if (name.empty()) raiseEmptyName(name);
  const size_t doubled = name.find("__");
  out.resize(name.size() - (doubled == std::string_view::npos ? 0 : 2));
  char* at = out.data();
  bool lastWasBlank = false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i == doubled) {
      ++i;
      continue;
    }
    const char c = name[i];
    lastWasBlank = isBlankOrControl(c);
    *at++ = c == ',' || lastWasBlank ? '_' : c;
  }
  if (!out.empty() && out.back() == '_' && !lastWasBlank) out.pop_back();
  if (out.empty()) raiseEmptyName(name);
}

void solverName(std::string& out, int32_t width, std::string_view name, int32_t index) {
  if (index < 0) {
    bracketedName(out, width, name);
    return;
  }
  char suffix[16] = {'@', '@'};
  const auto suffixLength =
      static_cast<int>(std::to_chars(suffix + 2, suffix + sizeof suffix, index).ptr - suffix);
  if (name.size() < static_cast<size_t>(std::max(width, 0))) {
    copyNameChars(out, name, name.size());
    if (out.empty()) {
      writeToStderr(
          fmt::format("Error: mps writer error when generate name, related name: {}.\n", name));
      return;
    }
  } else {
    copyNameChars(out, name, static_cast<size_t>(std::max(width - 1 - suffixLength, 0)));
  }
  out.append(suffix, static_cast<size_t>(suffixLength));
}

void solverName(std::string& out, int32_t width, const Var& var, int32_t index) {
  solverName(out, width, var.name(), index);
}

void solverName(std::string& out, int32_t width, const Cons& cons, int32_t index) {
  solverName(out, width, cons.name(), index);
}

void lpSafeChars(std::string& name) {
  for (char& c : name)
    if (!kLpNameChars[static_cast<unsigned char>(c)]) c = '_';
}

void raiseUnnumbered(int32_t index, size_t size) {
  raise(ErrorKind::LogicError, "record index {} outside the numbering 0..{} of the model", index,
        static_cast<int64_t>(size) - 1);
}

}  // namespace core
