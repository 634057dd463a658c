// The Python functions a generated Pyomo script defines for itself.
#include "writers/PyomoFunctions.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "values/Ascii.h"
#include "writers/PyomoSupport.h"

namespace core {

namespace {

// Behind every row: Pyomo refuses a row that resolves to a constant, which a
// sum over an empty set gives.
constexpr std::string_view kAddRowFunction =
    "def add_row(rows, row, *index):\n"
    "    # A row without variables is left out when it holds, as the model leaves\n"
    "    # it out; one that is violated stops the script.\n"
    "    if isinstance(row, tuple) and not pyo.is_potentially_variable(row[1]):\n"
    "        row = pyo.value(row[0]) <= pyo.value(row[1]) <= pyo.value(row[2])\n"
    "    if row is True:\n"
    "        return\n"
    "    if row is False:\n"
    "        where = \"[\" + \",\".join(str(i) for i in index) + \"]\" if index else \"\"\n"
    "        raise SystemExit(\"row \" + rows.name + where + \" holds no variable and is "
    "violated\")\n"
    "    rows.add(row)\n\n";

// Behind ranges whose ends are not numbers written out.
constexpr std::string_view kModelRangeFunction =
    "def model_range(first, last, step, keep_step):\n"
    "    # first, first + step, ... up to last. Without keep_step the step is\n"
    "    # turned toward last; with it, a step that points away gives nothing.\n"
    "    first, last, step = int(pyo.value(first)), int(pyo.value(last)), int(pyo.value(step))\n"
    "    if not keep_step:\n"
    "        step = 1 if first == last else abs(step) if last > first else -abs(step)\n"
    "    return range(first, last + (1 if step > 0 else -1), step)\n\n";

// Behind comparisons of numbers.
constexpr std::string_view kComparisonFunctions =
    "# Numbers compare as in the model: equal when both are 0, or when neither\n"
    "# is 0 and they differ by less than 1e-15. Texts compare as they are.\n"
    "def qarn_eq(a, b):\n"
    "    a, b = pyo.value(a), pyo.value(b)\n"
    "    if isinstance(a, str) or isinstance(b, str):\n"
    "        return a == b\n"
    "    if a == 0 or b == 0:\n"
    "        return a == 0 and b == 0\n"
    "    return abs(a - b) < 1e-15\n\n"
    "def qarn_ne(a, b):\n"
    "    return not qarn_eq(a, b)\n\n"
    "def qarn_gt(a, b):\n"
    "    return not qarn_eq(a, b) and pyo.value(a) > pyo.value(b)\n\n"
    "def qarn_ge(a, b):\n"
    "    return qarn_eq(a, b) or pyo.value(a) > pyo.value(b)\n\n"
    "def qarn_lt(a, b):\n"
    "    return not qarn_ge(a, b)\n\n"
    "def qarn_le(a, b):\n"
    "    return not qarn_gt(a, b)\n\n";

// Behind membership tests, set literals, the binary set operations and keyed data.
constexpr std::string_view kSetFunctions =
    "# Set members are equal when they are the same value: numbers when they\n"
    "# are the same number (-0 is 0), texts when they are the same text, a\n"
    "# number and a text never; Python's == and hash tell members apart so.\n"
    "def qarn_member(item):\n"
    "    if isinstance(item, tuple):\n"
    "        return pyo.value(item[0]) if len(item) == 1 else tuple(pyo.value(c) for c in item)\n"
    "    return pyo.value(item)\n\n"
    "class qarn_members:\n"
    "    # Members in order of arrival; one equal to an earlier one is left out.\n"
    "    def __init__(self, items=()):\n"
    "        self.list, self.filed = [], {}\n"
    "        for item in items:\n"
    "            self.add(item)\n\n"
    "    def find(self, item):\n"
    "        # The member equal to item, or None.\n"
    "        return self.filed.get(qarn_member(item))\n\n"
    "    def __contains__(self, item):\n"
    "        return qarn_member(item) in self.filed\n\n"
    "    def add(self, item):\n"
    "        item = qarn_member(item)\n"
    "        if item not in self.filed:\n"
    "            self.filed[item] = item\n"
    "            self.list.append(item)\n\n"
    "def qarn_in(item, members):\n"
    "    return qarn_member(item) in members\n\n"
    "def qarn_set(items):\n"
    "    return qarn_members(items).list\n\n"
    "def qarn_union(a, b):\n"
    "    union = qarn_members(a)\n"
    "    for item in b:\n"
    "        union.add(item)\n"
    "    return union.list\n\n"
    "def qarn_inter(a, b):\n"
    "    other = qarn_members(b)\n"
    "    return [m for m in qarn_set(a) if m in other]\n\n"
    "def qarn_minus(a, b):\n"
    "    other = qarn_members(b)\n"
    "    return [m for m in qarn_set(a) if m not in other]\n\n"
    "def qarn_symdiff(a, b):\n"
    "    return qarn_minus(a, b) + qarn_minus(b, a)\n\n"
    "def qarn_keyed(members, pairs):\n"
    "    # Each value under the member its key is (-0 under 0), as the model\n"
    "    # stores it; the first value of a key given twice holds.\n"
    "    members = qarn_members(members)\n"
    "    data = {}\n"
    "    for key, value in pairs:\n"
    "        member = members.find(key)\n"
    "        data.setdefault(key if member is None else member, value)\n"
    "    return data\n\n"
    "def qarn_chain(first, *steps):\n"
    "    # A long chain of set operations: each operation in turn with its operand.\n"
    "    for operation, operand in zip(steps[::2], steps[1::2]):\n"
    "        first = operation(first, operand)\n"
    "    return first\n\n";

// Digits pass at every position, and a dot, space or bracket does not. The backward scan in
// calledNames therefore stops at a dot: "rows.add(" gives "add".
bool isNameChar(char c) { return isAsciiAlnum(c) || c == '_'; }

// The names that `lines` call: every name written right before "(".
std::unordered_set<std::string_view> calledNames(const std::vector<std::string>& lines) {
  // The set holds views into the strings of `lines`, not copies, so it must not outlive them and
  // no line may change while it is in use. pyomoScriptFunctions keeps it for the length of one
  // call.
  std::unordered_set<std::string_view> names;
  for (const std::string& line : lines) {
    // Plain text search: a name before "(" inside a comment or a string literal counts as a call
    // too. That costs at most a definition the script does not use.
    for (size_t open = line.find('('); open != std::string::npos; open = line.find('(', open + 1)) {
      // In "add_row(rows, (0, x, 1))" the first "(" is at 7 and start walks back to 0, which gives
      // "add_row". The second "(" follows a space, so start stays equal to open and no name is
      // filed.
      size_t start = open;
      while (start > 0 && isNameChar(line[start - 1])) --start;
      if (start < open) names.insert(std::string_view(line).substr(start, open - start));
    }
  }
  return names;
}

// The size N is deduced from the array, so lists of different lengths share this one function.
template <size_t N>
bool callsAny(const std::unordered_set<std::string_view>& called,
              const std::array<std::string_view, N>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view name) { return called.contains(name); });
}

}  // namespace

// The functions come in four fixed blocks, and a block goes in whole as soon as one of its names
// is called. No block calls a function of another, so each can be left out on its own. A new
// function that calls into a different block would break this.
std::string pyomoScriptFunctions(const std::vector<std::string>& lines) {
  const std::unordered_set<std::string_view> called = calledNames(lines);
  // qarn_chain receives its operations as arguments, with no "(" after their names, so calledNames
  // does not see them. Naming the chain function here brings in the whole block, and with it the
  // operations passed along. A new function in that block that lines can call needs its name in
  // this list.
  const bool sets = callsAny(called, std::array{kMemberTestFunction, kSetLiteralFunction,
                                                kSetUnionFunction, kSetInterFunction,
                                                kSetMinusFunction, kSetSymdiffFunction,
                                                kSetChainFunction, kKeyedDataFunction});
  // One name is enough because the comparisons lean on each other: qarn_lt calls qarn_ge, which
  // calls qarn_eq. For 0.3 and 0.1 + 0.2, which differ by about 5.6e-17, qarn_eq is true, so
  // qarn_ge is true and qarn_lt is false.
  const bool comparisons = callsAny(
      called, std::array{kCompareEq, kCompareNe, kCompareLt, kCompareLe, kCompareGt, kCompareGe});
  std::string text;
  // For a row (0, 3, 5) without variables add_row works out 0 <= 3 <= 5 and leaves the row out;
  // (0, 7, 5) ends the script with the row's name and index.
  if (called.contains(kAddRow)) text += kAddRowFunction;
  // model_range(5, 1, 2, False) turns the step to -2 and returns range(5, 0, -2), that is 5, 3, 1;
  // the end moves by one so that last itself is included. With keep_step the step stays 2 and the
  // range is empty.
  if (called.contains(kModelRange)) text += kModelRangeFunction;
  if (comparisons) text += kComparisonFunctions;
  // Order of arrival decides which member stays: qarn_union([2, 1], [1.0, 3]) gives [2, 1, 3],
  // since 1.0 finds the 1 already filed.
  if (sets) text += kSetFunctions;
  return text;
}

}  // namespace core
