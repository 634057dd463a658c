// i_newsym_mulval_var: a variable restricted to a finite set of values. Each
// instance gets one binary selector per value and two rows: exactly one
// selector is 1, and the variable equals the chosen value.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "interp/ConnameScope.h"
#include "interp/ControlInstructions.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/Set.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// Children of an i_newsym_mulval_var node.
enum : int32_t {
  // These are child positions handed to the node's accessors, so a change in the order of the
  // children must be matched here.
  kMulvalName = 0,
  kMulvalIndexSet = 1,
  kMulvalClass = 2,
  kMulvalLower = 3,
  kMulvalUpper = 4,
  kMulvalPriority = 5,
  kMulvalStart = 6,
  kMulvalValues = 7
};

// Both prefixes go in front of the declared name. The selectors of a variable x belong to the
// symbol QARN_aux_var_mulval_x.
constexpr const char* kSelectorPrefix = "QARN_aux_var_mulval_";
constexpr const char* kRowPrefix = "QARN_aux_con_mulval_";

// What all instances of one declaration share. The symbol pointer does not own: the SymbolPtr in
// declareValueSetVariables keeps the symbol alive while the instances are made.
struct MulvalDeclaration {
  NodePtr node;
  std::string name;
  int32_t varClass = 0;
  SetPtr values;
  Symbol* symbol = nullptr;
};

// The selector keys of one instance: the member followed by 0, 1, ... n - 1.
std::vector<TuplePtr> selectorKeys(const TuplePtr& member, int64_t count) {
  std::vector<TuplePtr> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    // For the member (4) and a count of 3 the keys are (4,0), (4,1) and (4,2). The position of a
    // value is used, not the value itself.
    keys.push_back(
        concatTuples(member, std::make_shared<Tuple>(std::vector<int>{static_cast<int>(i)})));
  }
  return keys;
}

SymbolPtr selectorSymbol(BaseParser& parser, const MulvalDeclaration& d,
                         const std::vector<TuplePtr>& keys) {
  auto list = std::make_shared<List>();
  for (const TuplePtr& key : keys) list->append(List::kTuple, key);
  ModelInstance* instance = parser.instance();
  // The keys differ in their last number, so there are no duplicates to look for.
  SetPtr keySet = makeSetFromList(instance, list, kKeepDuplicates);
  return instance->symbols().add(kSelectorPrefix + d.name, static_cast<int32_t>(SymbolKind::Var),
                                 keySet, static_cast<int32_t>(keys.size()), nullptr);
}

// The variable of one member (the member's index names are bound), its
// selectors and its two rows.
void declareInstance(const MulvalDeclaration& d, const TuplePtr& member) {
  const NodePtr& node = d.node;
  BaseParser& parser = *node->parser();
  FlatModel& model = *parser.model();
  // Bounds, priority and start are read here, once per member and with its index names bound, so
  // that they can differ from one instance to the next.
  const Bound lower = node->childBound(kMulvalLower);
  const Bound upper = node->childBound(kMulvalUpper);
  const double priority = node->childNumber(kMulvalPriority);
  const double start = node->childNumber(kMulvalStart);
  std::string varName;
  instanceName(varName, d.name, *member, 0);
  VarPtr x = model.addVariable(varName, d.varClass, lower, upper, priority, start);
  d.symbol->addVariable(member, x);

  // keys[i] and the i-th member of the value set belong together: the loop below relies on both
  // having the same length and order.
  const std::vector<TuplePtr> keys = selectorKeys(member, d.values->count());
  SymbolPtr selectors = selectorSymbol(parser, d, keys);
  // Two sums grow side by side. For the values 2, 5 and 9 with selectors s0, s1, s2, choice
  // becomes s0 + s1 + s2 and value becomes 2 s0 + 5 s1 + 9 s2. With choice held at 1 and s1
  // chosen, the second sum is 5.
  TermPtr choice = makeEmptyTerm();
  TermPtr value = makeEmptyTerm();
  std::string selectorName;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Only the first component of a value's tuple is read, and it is read as a number.
    const double v = (*d.values->memberAt(static_cast<int64_t>(i)))[0]->asNumber();
    instanceName(selectorName, kSelectorPrefix + d.name, *keys[i], 0);
    VarPtr s = model.addVariable(selectorName, kBinary, Bound::finite(0), Bound::finite(1), 0, 0);
    selectors->addEntry(makeEntry(keys[i], s));
    choice->addProduct(s, 1);
    value->addProduct(s, v);
  }

  // The rows take their names from the parser, so the scope must be open before the first
  // currentName() call below. Its base contains the instance name, which keeps the rows of
  // different members apart.
  ConnameScope scope(&parser, kRowPrefix + varName, true);
  if (!scope.ok())
    node->raise(ErrorKind::NameError, "duplicate auxiliary constraint name '{}'", d.name);
  model.addConstraint(parser.instance(), parser.currentName(), kEqualBounds, 0, choice, 1, 1);
  // Moves the parser on between the two rows, as the second one asks for currentName() again.
  parser.advance();
  // Bringing x to the left side leaves a constant right side: 2 s0 + 5 s1 + 9 s2 - x = 0.
  value->addProduct(x, -1);
  model.addConstraint(parser.instance(), parser.currentName(), kEqualBounds, 0, value, 0, 0);
}

void declareValueSetVariables(const NodePtr& node) {
  BaseParser& parser = *node->parser();
  ModelInstance* instance = parser.instance();
  MulvalDeclaration d;
  d.node = node;
  d.name = std::string(node->childName(kMulvalName));
  IdxSetPtr indexSet = node->childIdxSet(kMulvalIndexSet);
  d.varClass = node->childVarClass(kMulvalClass);
  d.values = node->childSet(kMulvalValues);
  // Without values the selector sum would have no terms and could not equal 1, so an empty set is
  // refused before anything is declared.
  if (d.values->count() == 0)
    node->raise(ErrorKind::ValueError, "variable '{}' has an empty set of values", d.name);

  SetPtr members = buildIndexSet(instance, *indexSet);
  // Each member makes a variable and one selector variable per value: work steps.
  countWorkSteps(members->count() * (1 + d.values->count()));
  SymbolPtr symbol = instance->symbols().add(
      d.name, static_cast<int32_t>(SymbolKind::Var), members,
      static_cast<int32_t>(std::min<int64_t>(members->count(), INT32_MAX)), nullptr);
  d.symbol = symbol.get();
  checkFixedIndexTuple(node->child(kMulvalIndexSet), indexSet->pattern);
  std::cout << members->toString(1) << '\n' << std::flush;

  // A set of dimension 0 has no index names to bind, so it is walked with an empty tuple in place
  // of the pattern.
  const TuplePtr pattern = members->dim() == 0 ? std::make_shared<Tuple>() : indexSet->pattern;
  forEachBoundMember(node, *members, pattern,
                     [&](const TuplePtr& member) { declareInstance(d, member); });
}

}  // namespace

const NodePtr& i_newsym_mulval_var(const NodePtr& node) {
  locateErrors(node, [&] { declareValueSetVariables(node); });
  node->setVoid();
  return node;
}

}  // namespace core
