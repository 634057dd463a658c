/*
 * Looks a kind code up in a table expanded from the same list as the enum, so codes and names stay
 * in step.
 */
#include "interp/ValueKind.h"

#include <array>

namespace core {

std::string_view valueKindName(int64_t code) {
  static constexpr std::array<std::string_view, kValueKindCount> kNames = {
#define QARN_VALUE_KIND_NAME(name, text) text,
      QARN_VALUE_KINDS(QARN_VALUE_KIND_NAME)
#undef QARN_VALUE_KIND_NAME
  };
  // The code is signed, so a negative one must be caught before the cast to size_t.
  if (code < 0 || code >= static_cast<int64_t>(kNames.size())) return "unreachable";
  return kNames[static_cast<size_t>(code)];
}

}  // namespace core
