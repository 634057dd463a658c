// The members a set iteration yields, as text, for set tests.
#pragma once

#include <string>

#include "sets/Set.h"
#include "values/Tuple.h"

namespace qarn_test {

// The members selected by `pattern`, each in bracket mode 1, separated by blanks.
inline std::string members(const core::Set& set, const core::TuplePtr& pattern = nullptr) {
  std::string text;
  core::forEachMember(set, pattern, [&](const core::TuplePtr& m) {
    if (!text.empty()) text += " ";
    text += m->toString(1, false);
  });
  return text;
}

}  // namespace qarn_test
