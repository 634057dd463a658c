// The recogniser of two-index parameters defined as a sum of products,
//   param P{i in I, j in J} := sum {k in K} F * G;
// where one factor goes with (i, k) and the other with (k, j), so that the
// declaration can be computed as a matrix product. It only inspects the code
// tree; nothing is evaluated.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

// What the recogniser hands back: the factor that goes with the parameter's
// first index and the one that goes with its second.
struct SumProductPlan {
  NodePtr firstFactor;
  NodePtr secondFactor;
};

// True when `node` (an i_newsym_para2 node whose index pattern is
// `indexTuple`) has the sum-product shape; the plan's factors are then set.
bool tryParamSumProduct(const NodePtr& node, const Tuple& indexTuple, SumProductPlan& plan);
bool matchParamSumProduct(const NodePtr& node, const Tuple& indexTuple, SumProductPlan& plan);

// An i_idxset_new node whose pattern is a list of plain names: appends the
// pattern's names to `names` and every local name the index set refers to
// (pattern, set or condition) to `localNames`.
bool matchIdxSetNames(const NodePtr& node, std::vector<std::string>& names,
                      std::set<std::string>& localNames);
// An element list made only of name constants and local-name references:
// appends its names in source order.
bool collectElemListNames(const NodePtr& node, std::vector<std::string>& names);
// Inserts the name of every local-name reference in the subtree; false when a
// reference does not hold a plain name constant.
bool collectLocalDerefNames(const NodePtr& node, std::set<std::string>& localNames);

}  // namespace core
