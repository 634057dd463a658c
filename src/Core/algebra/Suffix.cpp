/*
 * Translates between suffix names and their enum codes in both directions. Three arrays, one for
 * each enum, hold the names in enumerator order, so a name's position is its code: a lookup scans
 * the array and casts the index, and the reverse reads the array at the code. An enumerator added
 * or moved needs the same change in its array.
 */
#include "algebra/Suffix.h"

#include <array>

namespace core {

namespace {

constexpr std::array<std::string_view, 3> kBoolNames = {"is_int", "is_relax", "is_presolve"};

constexpr std::array<std::string_view, 8> kStringNames = {
    "astatus", "sstatus", "status", "message", "name", "result", "sense", "shape"};

// The size is spelled out, so a surplus name fails to compile, but a missing one leaves an empty
// name at the end.
constexpr std::array<std::string_view, 39> kNumberNames = {
    "index", "no",     "val",   "value",  "defeqn", "dual",    "init",   "init0",
    "lb",    "ub",     "lb0",   "ub0",    "lb1",    "ub1",     "lb2",    "ub2",
    "lrc",   "urc",    "lslack", "uslack", "rc",    "slack",   "iis",    "body",
    "defvar", "dinit", "dinit0", "lbs",   "lbs1",   "lbs2",    "ubs",    "ubs1",
    "ubs2",  "ldual",  "udual", "exitcode", "row",  "col",     "count"};

template <typename Code, size_t N>
std::optional<Code> find(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Code>(i);
  return std::nullopt;
}

}  // namespace

std::optional<BoolSuffix> boolSuffixByName(std::string_view name) {
  return find<BoolSuffix>(kBoolNames, name);
}
std::optional<NumberSuffix> numberSuffixByName(std::string_view name) {
  return find<NumberSuffix>(kNumberNames, name);
}
std::optional<StringSuffix> stringSuffixByName(std::string_view name) {
  return find<StringSuffix>(kStringNames, name);
}

// A code outside the array makes at() throw std::out_of_range.
std::string_view suffixName(BoolSuffix code) { return kBoolNames.at(static_cast<size_t>(code)); }
std::string_view suffixName(NumberSuffix code) {
  return kNumberNames.at(static_cast<size_t>(code));
}
std::string_view suffixName(StringSuffix code) {
  return kStringNames.at(static_cast<size_t>(code));
}

}  // namespace core
