// Iteration over an index set {pattern in set : condition} for the reducing
// and collecting instructions: members matching the pattern's fixed
// components are visited in set order with the pattern's names bound.
#pragma once

#include <functional>
#include <string_view>

#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "interp/ControlInstructions.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/Set.h"
#include "values/Tuple.h"

namespace core {

// Evaluates child `index` of `node` to an index set (TypeError otherwise).
IdxSetPtr requireIdxSet(const NodePtr& node, int32_t index, std::string_view what);

// The value of an index set's condition in the current frame; a condition of
// another kind raises TypeError located at `node`.
bool conditionHolds(const NodePtr& node, const IdxSet& idx);

using MemberVisit = std::function<bool(const TuplePtr& member)>;

// Visits, in set order, the members of `set` whose components equal the
// pattern's fixed components. An index name written more than once (as in
// {i in I, (i, j) in E}) must take one value: over a cross product the later
// factors are then searched with the earlier factors' values fixed, so the
// work follows the matches instead of the whole product. `visit` answers
// false to stop; the answer is false when a visit stopped the walk. The
// member tuple a visit gets is refilled for the next member (SetIterator::peek).
template <typename Visit>
bool forEachPatternMember(const Set& set, const TuplePtr& pattern, Visit&& visit);
// The walk of a pattern with repeated names.
bool joinPatternMembers(const Set& set, const TuplePtr& pattern, const MemberVisit& visit);
bool hasRepeatedName(const Set& set, const TuplePtr& pattern);

template <typename Visit>
bool forEachPatternMember(const Set& set, const TuplePtr& pattern, Visit&& visit) {
  if (hasRepeatedName(set, pattern)) return joinPatternMembers(set, pattern, visit);
  SetIteratorPtr it = set.begin(pattern);
  SetIteratorPtr stop = set.end(pattern);
  for (; !(*it == *stop); it->next()) {
    const TuplePtr& member = it->peek();
    if (!member) break;
    if (!visit(member)) return false;
  }
  return true;
}

// Calls visit(member) for each member that satisfies the condition, inside a
// frame binding the pattern's names; `visit` answers false to stop early.
// Errors without a location (from the set's lookups) are located at `node`.
template <typename Visit>
void forEachQualifying(const NodePtr& node, const IdxSet& idx, Visit&& visit) {
  LocalManager* locals = node->parser();
  locateErrors(node, [&] {
    LoopFrame frame(locals, *idx.pattern);
    forEachPatternMember(*idx.set, idx.pattern, [&](const TuplePtr& member) {
      frame.bind(*member);
      if (!conditionHolds(node, idx)) return true;
      return static_cast<bool>(visit(member));
    });
  });
}

// Prints a numbered warning through the model instance's gate, followed by the
// position report of `where`.
void reportWarning(const NodePtr& node, int32_t number, std::string_view text,
                   const NodePtr& where);

}  // namespace core
