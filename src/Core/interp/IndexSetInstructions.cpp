// Instructions that make index sets {pattern in set : condition} and turn an
// index set into the set of its members.
#include "interp/IndexSetInstructions.h"

#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/Set.h"
#include "sets/SetAlgebra.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Immortal.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/StringPool.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The generated index name of component `position` (0-based): "@@1", "@@2", ...
// Each text is pooled once and reused, so repeated evaluations do not grow the pool.
std::string_view generatedIndexName(size_t position) {
  static std::mutex mutex;
  static Immortal<std::vector<std::string_view>> names;
  std::lock_guard<std::mutex> lock(mutex);
  while (names->size() <= position) {
    const std::string text = "@@" + std::to_string(names->size() + 1);
    names->emplace_back(poolString(text.c_str()));
  }
  return (*names)[position];
}

TuplePtr generatedPattern(int32_t dim) {
  auto pattern = std::make_shared<Tuple>();
  pattern->reserve(static_cast<size_t>(dim));
  for (int32_t i = 0; i < dim; ++i)
    pattern->push_back(makeElem(generatedIndexName(static_cast<size_t>(i))));
  return pattern;
}

// Raises the located IndexErrors of a pattern that cannot index `set`, and
// answers whether every component is a free name (the pattern restricts
// nothing). A fixed component of another kind than the first member's is
// an error only where the set holds one kind (refusesKind): in a set of
// numbers and texts it simply matches no member.
bool checkPattern(const NodePtr& node, const TuplePtr& patternPtr, const Set& set) {
  const Tuple& pattern = *patternPtr;
  const int32_t dim = set.dim();
  if (dim >= 1 && pattern.size() != static_cast<size_t>(dim)) {
    node->raise(ErrorKind::IndexError, "index tuple {} has wrong dimension {}, expected {}",
                keyText(pattern), pattern.size(), dim);
  }
  if (set.count() == 0) return true;
  bool allFree = true;
  TuplePtr first = set.memberAt(0);
  for (int32_t position = 0; position < dim; ++position) {
    const Elem& component = *pattern[static_cast<size_t>(position)];
    if (component.isName()) continue;
    if (component.kind() != (*first)[static_cast<size_t>(position)]->kind() &&
        refusesKind(set, position, component.kind())) {
      node->raise(ErrorKind::IndexError,
                  "incompatible index tuple, component {} of [{}] is not compatible with <{}>",
                  position + 1, keyText(pattern), keyText(*first));
    }
    allFree = false;
  }
  return allFree;
}

void warnEmptyIndex(const NodePtr& node) {
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  if (!instance || !instance->shouldReport(195)) return;
  std::cerr << "Warning: generate empty index as index set" << std::endl;
  node->printDiagnostic("");
}

}  // namespace

SetPtr buildIndexSet(ModelInstance* instance, const IdxSet& indexSet) {
  const SetPtr& set = indexSet.set;
  if (set->dim() == 0) return std::make_shared<SetPseudo>();
  if (indexSet.whole) return set;

  const NodePtr& condition = indexSet.condition;
  const bool alwaysTrue = !condition || condition->instruction() == i_bool_true;
  ListPtr accepted;
  SetIteratorPtr it = set->begin(indexSet.pattern);
  SetIteratorPtr stop = set->end(indexSet.pattern);
  std::optional<LoopFrame> frame;
  if (!alwaysTrue) frame.emplace(condition->parser(), *indexSet.pattern);
  for (; !(*it == *stop); it->next()) {
    // An accepted member is kept, so the iterator fills a new tuple next time.
    const TuplePtr& member = it->peek();
    if (!member) break;
    if (frame) {
      frame->bind(*member);
      if (!evalNode(condition)->asBool()) continue;
    }
    if (accepted) {
      accepted->append(List::kTuple, member);
    } else {
      accepted = std::make_shared<List>(member);
    }
  }
  if (!accepted) return std::make_shared<SetEmpty>(static_cast<int32_t>(indexSet.pattern->size()));
  return makeSetFromList(instance, accepted, 2);
}

const NodePtr& i_set_idxset(const NodePtr& node) {
  IdxSetPtr indexSet = node->childIdxSet(0);
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  node->setSet(buildIndexSet(instance, *indexSet));
  return node;
}

const NodePtr& i_idxset_new(const NodePtr& node) {
  TuplePtr pattern = node->childTuple(0);
  SetPtr set = node->childSet(1);
  const NodePtr& condition = node->child(2);
  bool whole = condition->instruction() == i_bool_true;
  if (set->dim() == 0) warnEmptyIndex(node);
  if (!pattern->empty()) {
    whole = checkPattern(node, pattern, *set) && whole;
  } else {
    pattern = generatedPattern(set->dim());
  }
  node->setIdxSet(std::make_shared<IdxSet>(pattern, std::move(set), condition, whole));
  return node;
}

const NodePtr& i_idxset_pseudo_new(const NodePtr& node) {
  node->setIdxSet(std::make_shared<IdxSet>(std::make_shared<Tuple>(), std::make_shared<SetPseudo>(),
                                           node->child(0), true));
  return node;
}

}  // namespace core
