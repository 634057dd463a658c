// The sum-product path of parameter definitions,
//   param P{i in I, j in J} := sum {k in K} F * G;
// computed as the product of a table of F over (i, k) and a table of G over
// (k, j): each factor is evaluated once per pair of its own indices instead
// of once per (i, j, k).
#pragma once

#include <cstdint>

#include "Forward.h"
#include "interp/SumProductPattern.h"

namespace core {

// Most doubles the two factor tables may take together.
inline constexpr int64_t kSumProductBudget = int64_t{1} << 24;

// The plan for `node` (an i_newsym_para2 node over the index pattern
// `pattern`) when the tables give exactly what evaluating the sum per member
// gives: the recogniser accepts the shape, the summation has no condition,
// its set refers to no index name (so every row sums over the same members)
// and its index name differs from the parameter's two.
bool planSumProduct(const NodePtr& node, const Tuple& pattern, SumProductPlan& plan);

// Adds to `symbol` one number entry per member of `indexSet` (walked with
// `pattern`) by the tables of `plan`. Answers false, having added nothing,
// when the tables would pass `budget` doubles, when the summation set repeats
// a member, or when a factor does not evaluate to a number: the plain path
// then decides, including which error to report.
bool addSumProductEntries(const NodePtr& node, const Set& indexSet, const TuplePtr& pattern,
                          const SumProductPlan& plan, Symbol& symbol,
                          int64_t budget = kSumProductBudget);

}  // namespace core
