// The sum-product path: the rows and columns of the index set numbered in
// the order first met, the summation members numbered likewise, one table per
// factor, and each member's value as the dot product of its row of the first
// table and its column of the second, added in ascending summation number.
#include "instructions/SumProductPath.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "instructions/IndexIteration.h"
#include "interp/CodeNode.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

struct ElemHash {
  size_t operator()(const ElemPtr& elem) const { return hashElem(*elem); }
};
struct ElemEqual {
  bool operator()(const ElemPtr& a, const ElemPtr& b) const {
    return compareElems(*a, *b) == 0;
  }
};

// Distinct elements numbered 0, 1, ... in the order first met.
class Numbering {
 public:
  int64_t number(const ElemPtr& elem) {
    auto [it, added] = numbers_.emplace(elem, static_cast<int64_t>(elems_.size()));
    if (added) elems_.push_back(elem);
    return it->second;
  }
  bool contains(const ElemPtr& elem) const { return numbers_.contains(elem); }
  const std::vector<ElemPtr>& elems() const { return elems_; }
  int64_t size() const { return static_cast<int64_t>(elems_.size()); }

 private:
  std::unordered_map<ElemPtr, int64_t, ElemHash, ElemEqual> numbers_;
  std::vector<ElemPtr> elems_;
};

// The members of the parameter's index set with their row and column numbers.
struct Cells {
  std::vector<TuplePtr> members;
  std::vector<std::pair<int64_t, int64_t>> positions;
  Numbering rows;
  Numbering columns;
};

Cells numberCells(const NodePtr& node, const Set& indexSet, const TuplePtr& pattern) {
  Cells cells;
  forEachMember(indexSet, pattern, [&](const TuplePtr& member) {
    if (member->size() != 2) node->raise(ErrorKind::PatternError, "dim is not 2, not matrix!");
    cells.positions.emplace_back(cells.rows.number((*member)[0]), cells.columns.number((*member)[1]));
    cells.members.push_back(member);
  });
  return cells;
}

// The summation members' values in order; false when a member repeats, since
// the tables would then count it once where the sum counts it each time, or
// when a member is not a single value.
bool summationMembers(const IdxSet& summation, Numbering& members) {
  bool usable = true;
  forEachPatternMember(*summation.set, summation.pattern, [&](const TuplePtr& member) {
    usable = member->size() == 1 && !members.contains((*member)[0]);
    if (usable) members.number((*member)[0]);
    return usable;
  });
  return usable;
}

bool withinBudget(int64_t rows, int64_t columns, int64_t terms, int64_t budget) {
  int64_t first = 0;
  int64_t second = 0;
  int64_t total = 0;
  return !__builtin_mul_overflow(rows, terms, &first) &&
         !__builtin_mul_overflow(terms, columns, &second) &&
         !__builtin_add_overflow(first, second, &total) && total <= budget;
}

// Evaluates `factor` with `names` bound to every pair (first[p], second[q])
// and hands each value to store(p, q, value); false when a value is not a number.
template <typename Store>
bool tabulate(const NodePtr& factor, const Tuple& names, const std::vector<ElemPtr>& first,
              const std::vector<ElemPtr>& second, Store&& store) {
  for (size_t p = 0; p < first.size(); ++p) {
    for (size_t q = 0; q < second.size(); ++q) {
      const Tuple values(std::vector<ElemPtr>{first[p], second[q]});
      LocalFrame frame(factor->parser(), names, values);
      NodePtr result = factor->eval();
      if (result->kind() != ValueKind::Number) return false;
      store(p, q, result->asNumber());
    }
  }
  return true;
}

Tuple nameTuple(std::string_view first, std::string_view second) {
  return Tuple(std::vector<ElemPtr>{makeElem(first), makeElem(second)});
}

}  // namespace

bool planSumProduct(const NodePtr& node, const Tuple& pattern, SumProductPlan& plan) {
  if (!tryParamSumProduct(node, pattern, plan)) return false;
  const NodePtr& summation = node->child(2)->child(0);
  if (summation->child(2)->instruction() != i_bool_true) return false;
  std::set<std::string> setNames;
  if (!collectLocalDerefNames(summation->child(1), setNames) || !setNames.empty()) return false;
  std::vector<std::string> names;
  std::set<std::string> localNames;
  if (!matchIdxSetNames(summation, names, localNames) || names.size() != 1) return false;
  const std::string_view a = pattern[0]->asName();
  const std::string_view b = pattern[1]->asName();
  return a != b && names[0] != a && names[0] != b;
}

bool addSumProductEntries(const NodePtr& node, const Set& indexSet, const TuplePtr& pattern,
                          const SumProductPlan& plan, Symbol& symbol, int64_t budget) {
  Cells cells = numberCells(node, indexSet, pattern);
  const NodePtr& sum = node->child(2);
  Numbering terms;
  std::vector<double> first;
  std::vector<double> second;  // transposed: column v's values at v * |K|
  try {
    IdxSetPtr summation = requireIdxSet(sum, 0, "index set of sum");
    if (!summationMembers(*summation, terms)) return false;
    const int64_t termCount = terms.size();
    if (!withinBudget(cells.rows.size(), cells.columns.size(), termCount, budget)) return false;
    first.resize(static_cast<size_t>(cells.rows.size() * termCount));
    second.resize(static_cast<size_t>(cells.columns.size() * termCount));
    const std::string_view k = (*summation->pattern)[0]->asName();
    const Tuple firstNames = nameTuple((*pattern)[0]->asName(), k);
    const Tuple secondNames = nameTuple(k, (*pattern)[1]->asName());
    const auto width = static_cast<size_t>(termCount);
    if (!tabulate(plan.firstFactor, firstNames, cells.rows.elems(), terms.elems(),
                  [&](size_t u, size_t t, double value) { first[u * width + t] = value; }) ||
        !tabulate(plan.secondFactor, secondNames, terms.elems(), cells.columns.elems(),
                  [&](size_t t, size_t v, double value) { second[v * width + t] = value; }))
      return false;
  } catch (const std::exception&) {
    // The plain path reports the error the sum itself would meet, or finds none.
    return false;
  }
  const auto width = static_cast<size_t>(terms.size());
  for (size_t m = 0; m < cells.members.size(); ++m) {
    checkStatementInterrupt();
    const double* row = first.data() + static_cast<size_t>(cells.positions[m].first) * width;
    const double* column = second.data() + static_cast<size_t>(cells.positions[m].second) * width;
    double value = 0;
    for (size_t t = 0; t < width; ++t) value += row[t] * column[t];
    symbol.addNumber(cells.members[m], value);
  }
  return true;
}

}  // namespace core
