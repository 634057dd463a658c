// Elements, tuples and the members a set iteration yields, as text, for set tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace qarn_test {

inline core::ElemPtr num(double v) { return core::makeElem(v); }
inline core::ElemPtr str(const char* s) { return core::makeElem(std::string(s)); }
// A name: in a pattern it matches any member component at its position.
inline core::ElemPtr freeName() { return core::makeElem(std::string_view("i")); }
inline core::TuplePtr tuple(std::vector<core::ElemPtr> elems) {
  return std::make_shared<core::Tuple>(std::move(elems));
}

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
