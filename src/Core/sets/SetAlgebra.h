// Sets from collected members and the set algebra: union, intersection,
// difference, symmetric difference, projection, subset tests and subsets.
// Every result is a new set; operands never change. `warnings` only decides
// whether warnings are printed (none when it is null).
#pragma once

#include <cstdint>

#include "Forward.h"

namespace core {

// A list set (one component) or multi-column set (two or more) of the list's
// elements, tuples or entry keys. An empty list raises std::runtime_error.
SetPtr makeSetFromList(WarningSink* warnings, const ListPtr& list, int32_t policy);

// The members of a, then of b (only those not in a).
SetPtr setUnion(WarningSink* warnings, const SetPtr& a, const SetPtr& b);
SetPtr setIntersection(WarningSink* warnings, const SetPtr& a, const SetPtr& b);
// The members of a that are not in b.
SetPtr setMinus(WarningSink* warnings, const SetPtr& a, const SetPtr& b);
SetPtr setSymmetricDifference(WarningSink* warnings, const SetPtr& a, const SetPtr& b);
// The members reduced to the 1-based component numbers in `numbers` (Number
// elements, in the order wanted); repeated results are dropped.
SetPtr setProject(WarningSink* warnings, const SetPtr& set, const Tuple& numbers);

// Sets of different dimensions are never subsets (warning 165).
bool setIsSubset(WarningSink* warnings, const SetPtr& a, const SetPtr& b);
bool setIsProperSubset(WarningSink* warnings, const SetPtr& a, const SetPtr& b);
bool setEquals(WarningSink* warnings, const SetPtr& a, const SetPtr& b);

// Most subsets setSubsets builds for one enumeration, and most members over them.
inline constexpr int64_t kMaxSubsetCount = int64_t{1} << 22;
inline constexpr int64_t kMaxSubsetMembers = int64_t{1} << 24;

// Appends to `output` (created when empty) one set entry per subset of `set`
// with k members, keyed (counter) with the counter advanced. k = 0 gives the
// one empty subset in a new output list and starts a power set: it is refused
// (MemoryError) when the whole power set is too large to build, as is any size
// that would take the enumeration past kMaxSubsetCount subsets or
// kMaxSubsetMembers members.
ListPtr& setSubsets(WarningSink* warnings, const SetPtr& set, uint32_t k, ListPtr& output,
                    int64_t& counter);

}  // namespace core
