// Index-set access, conditions and gated warnings of the iterating instructions.
#include "instructions/IndexIteration.h"

#include <algorithm>
#include <iostream>

#include "instance/ModelInstance.h"
#include "interp/Instructions.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"

namespace core {

IdxSetPtr requireIdxSet(const NodePtr& node, int32_t index, std::string_view what) {
  IdxSetPtr idx = evalChildOf(node, index, ValueKind::IdxSet, what)->asIdxSet();
  if (!idx || !idx->set || !idx->pattern)
    node->raise(ErrorKind::TypeError, "{} must be an index set, not an empty value", what);
  return idx;
}

bool conditionHolds(const NodePtr& node, const IdxSet& idx) {
  const NodePtr& condition = idx.condition;
  if (!condition || condition->instruction() == i_bool_true) return true;
  const NodePtr& result = evalNode(condition);
  if (result->kind() != ValueKind::Bool)
    node->raise(ErrorKind::TypeError, "condition of an index set must be a bool, not '{}'",
                result->kindName(true));
  return result->asBool();
}

void reportWarning(const NodePtr& node, int32_t number, std::string_view text,
                   const NodePtr& where) {
  BaseParser* parser = node->parser();
  ModelInstance* instance = parser ? parser->instance() : nullptr;
  if (!instance || !instance->shouldReport(number)) return;
  std::cerr << text << '\n' << std::flush;
  where->printDiagnostic("");
}

}  // namespace core

// ---------------------------------------------------------------------------
// Pattern iteration with repeated index names

namespace core {

namespace {

// For each pattern position, the earlier position holding the same index
// name, or -1.
std::vector<int32_t> earlierSameName(const Tuple& pattern) {
  std::vector<int32_t> earlier(pattern.size(), -1);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (!pattern[i] || !pattern[i]->isName()) continue;
    for (size_t j = 0; j < i; ++j) {
      if (pattern[j] && pattern[j]->isName() && pattern[j]->asName() == pattern[i]->asName()) {
        earlier[i] = static_cast<int32_t>(j);
        break;
      }
    }
  }
  return earlier;
}

std::vector<const Set*> factorsOf(const Set& set) {
  if (set.kind() == SetKind::Prod) return static_cast<const SetProd&>(set).factors();
  return {&set};
}

// Walks the factors of a product left to right, fixing each repeated name to
// the value an earlier factor gave it: one iterator per factor, each opened
// when the factors before it stand on a part, so no walk recurses per factor.
class JoinWalk {
 public:
  JoinWalk(const Tuple& pattern, std::vector<const Set*> factors, const MemberVisit& visit)
      : pattern_(pattern),
        earlier_(earlierSameName(pattern)),
        factors_(std::move(factors)),
        visit_(visit),
        values_(pattern.size()) {}

  // False when the visit asked to stop.
  bool run() {
    std::vector<Open> open;
    open.reserve(factors_.size());
    open.push_back(openFactor(0, 0));
    while (!open.empty()) {
      Open& top = open.back();
      const TuplePtr* part = top.done() ? nullptr : &top.it->peek();
      if (!part || !*part) {
        open.pop_back();
        if (!open.empty()) open.back().it->next();
        continue;
      }
      const size_t dim = static_cast<size_t>(factors_[open.size() - 1]->dim());
      // The part stays as it is while the later factors are walked.
      for (size_t i = 0; i < dim; ++i) values_[top.offset + i] = &(**part)[i];
      if (open.size() < factors_.size()) {
        const size_t next = top.offset + dim;
        open.push_back(openFactor(open.size(), next));
        continue;
      }
      if (!visitMember()) return false;
      top.it->next();
    }
    return true;
  }

 private:
  struct Open {
    SetIteratorPtr it;
    SetIteratorPtr stop;
    size_t offset;
    bool done() const { return *it == *stop; }
  };

  // The iterator of one factor, over the members that agree with the values
  // the factors before it fixed.
  Open openFactor(size_t factor, size_t offset) const {
    const Set& set = *factors_[factor];
    const auto dim = static_cast<size_t>(set.dim());
    auto sub = std::make_shared<Tuple>();
    sub->reserve(dim);
    for (size_t i = offset; i < offset + dim; ++i) {
      const int32_t same = earlier_[i];
      sub->push_back(same >= 0 && static_cast<size_t>(same) < offset ? *values_[same]
                                                                       : pattern_[i]);
    }
    return {set.begin(sub), set.end(sub), offset};
  }

  bool visitMember() {
    for (size_t i = 0; i < values_.size(); ++i) {
      const int32_t same = earlier_[i];
      if (same >= 0 && compareElems(**values_[same], **values_[i]) != 0) return true;
    }
    // One member tuple serves every visit that does not keep it.
    if (!member_ || member_.use_count() != 1) member_ = std::make_shared<Tuple>(values_.size());
    for (size_t i = 0; i < values_.size(); ++i) member_->setFrom(i, *values_[i]);
    return visit_(member_);
  }

  const Tuple& pattern_;
  std::vector<int32_t> earlier_;
  std::vector<const Set*> factors_;
  const MemberVisit& visit_;
  std::vector<const ElemPtr*> values_;  // the current parts' components
  TuplePtr member_;
};

}  // namespace

bool hasRepeatedName(const Set& set, const TuplePtr& pattern) {
  if (!pattern || pattern->size() != static_cast<size_t>(set.dim()) || pattern->size() < 2)
    return false;
  const std::vector<int32_t> earlier = earlierSameName(*pattern);
  return std::any_of(earlier.begin(), earlier.end(), [](int32_t e) { return e >= 0; });
}

bool joinPatternMembers(const Set& set, const TuplePtr& pattern, const MemberVisit& visit) {
  return JoinWalk(*pattern, factorsOf(set), visit).run();
}

}  // namespace core
