// Conditional constraints: i_vif and i_vif_else, and conditional constraint
// lists whose condition came out over variables (ConditionHandover.h). A
// 0/1 condition term z switches a linear constraint on (then part, z = 1) or
// off (else part, z = 0), either as an indicator row or as big-M rows whose
// coefficient of z comes from the bounds of the constrained expression.
#include <string>

#include "algebra/BigM.h"
#include "algebra/BoundKind.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConditionHandover.h"
#include "instructions/InstrSupport.h"
#include "instructions/LogicSupport.h"
#include "interp/CodeNode.h"
#include "interp/ConstraintRegistry.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace core {

namespace {

// Constraint types of a part.
constexpr int32_t kAtLeast = 1;
constexpr int32_t kAtMost = 2;
constexpr int32_t kEquality = 4;
constexpr int32_t kUnequalType = 5;

constexpr uint32_t kIndicatorFlag = 8;
constexpr int32_t kSatisfiedWarning = 180;

// The record standing for the whole conditional constraint: numbered in the
// constraint registry and filed in the statement's symbol.
ConsPtr registerConditional(BaseParser& parser) {
  const std::string name = parser.baseName();
  ModelInstance& instance = *parser.instance();
  const TuplePtr key = parser.valuesTuple();
  ConsPtr cons = instance.constraints().create(name, key);
  if (SymbolPtr symbol = instance.symbols().find(name)) symbol->addEntry(makeEntry(key, cons));
  instance.constraints().setLast(cons);
  return cons;
}

// One part: d (type) c, with d the variable part of lhs - rhs.
struct Part {
  NodePtr at;  // the lhs child: errors and warnings are located there
  TermPtr d;
  int32_t type = 0;
  double c = 0;
  bool then = true;
};

// What every row of one conditional constraint shares.
struct Conditional {
  BaseParser& parser;
  TermPtr condition;
  uint32_t flags;
};

void addRow(const Conditional& conditional, const Part& part, const std::string& name,
            int32_t boundKind, const TermPtr& term, double value) {
  BaseParser& parser = conditional.parser;
  locateErrors(part.at, [&] {
    parser.model()->addConstraint(parser.instance(), name, boundKind, conditional.flags, term,
                                  value, value);
  });
}

// One big-M row, left out when the bounds of d already satisfy it:
//   then: d + (M - c) z (type) M      else: d + (c - M) z (type) c
void addConditionalBigM(const Conditional& conditional, const Part& part, int32_t boundKind,
                        double m) {
  const bool satisfied =
      boundKind == kAtMost ? numberGreaterOrEqual(part.c, m) : numberGreaterOrEqual(m, part.c);
  if (satisfied) {
    warnAt(part.at, kSatisfiedWarning, "Warning: conditional constraint always true due to bounds");
    return;
  }
  const BigMRow form = bigMRow(m, part.c, part.then);
  TermPtr row = conditional.condition->clone();
  row->scale(form.coef);
  // The condition's constant belongs on the other side of the row.
  const double value = form.rhs - row->constant();
  row->setConstant(0);
  row->add(*part.d, true);
  const std::string name = conditional.parser.currentName() + (part.then ? "_t_" : "_e_") +
                           (boundKind == kAtMost ? "r" : "l");
  addRow(conditional, part, name, boundKind, row, value);
}

// The indicator form: the row z = active -> d (type) c. An equality goes in
// as its two inequalities, so that a file without indicator rows can write
// each of them as one big-M row in its place.
void addIndicatorRows(const Conditional& conditional, const Part& part) {
  TermPtr row;
  locateErrors(part.at,
               [&] { row = Term::makeIndicator(conditional.condition, part.d, part.then); });
  row->setConstant(0);
  const std::string name = conditional.parser.currentName() + (part.then ? "_t" : "_f");
  if (part.type != kEquality) {
    addRow(conditional, part, name, part.type, row, part.c);
    return;
  }
  addRow(conditional, part, name + "_r", kAtMost, row, part.c);
  addRow(conditional, part, name + "_l", kAtLeast, row, part.c);
}

void addConditionalConstraint(const Conditional& conditional, const NodePtr& at, const TermPtr& lhs,
                              int32_t type, const TermPtr& rhs, bool then) {
  if (type != kAtLeast && type != kAtMost && type != kEquality) {
    if (type == kUnequalType)
      at->raise(ErrorKind::ValueError, "\"!=\" not allowed in a then or else constraint");
    at->raise(ErrorKind::ValueError, "constraint type {} not allowed in a then or else constraint",
              type);
  }
  Part part{at, lhs->minus(rhs), type, rhs->constant() - lhs->constant(), then};
  part.d->addConstant(part.c);
  if (part.d->vanishes(conditional.parser.model()->presolveLevel()))
    at->raise(ErrorKind::BoundError, "empty LHS, not allowed in conditional constraint");
  if (!part.d->isLinear())
    at->raise(ErrorKind::RuntimeError, "term inside a then or else constraint not linear");

  if (conditional.flags & kIndicatorFlag) {
    addIndicatorRows(conditional, part);
    return;
  }
  // Both bounds the part needs are checked before either row is added.
  const bool atMost = type != kAtLeast;
  const bool atLeast = type != kAtMost;
  const Bound upper = part.d->upperBound();
  const Bound lower = part.d->lowerBound();
  if ((atMost && !upper.isFinite()) || (atLeast && !lower.isFinite()))
    at->raise(ErrorKind::BoundError, "conditional only possible on bounded constraints");
  if (atMost) addConditionalBigM(conditional, part, kAtMost, upper.value);
  if (atLeast) addConditionalBigM(conditional, part, kAtLeast, lower.value);
}

// The relation lhs (type) rhs in children first to first + 2 of `owner`,
// evaluated now, as the then or else part.
void addPartOf(const Conditional& conditional, const NodePtr& owner, int32_t first, bool then) {
  const TermPtr lhs = owner->childTerm(first);
  const int32_t type = owner->childConType(first + 1);
  const TermPtr rhs = owner->childTerm(first + 2);
  addConditionalConstraint(conditional, owner->child(first), lhs, type, rhs, then);
}

// Registration of the conditional constraint once all its parts stand.
void finishConditional(const NodePtr& node, const ConsPtr& cons) {
  node->setVoid();
  BaseParser& parser = *node->parser();
  parser.advance();
  parser.instance()->registerConstraint(cons);
}

// The one relation (an i_constraint node) of branch `index` of a
// conditional constraint list, or null when the branch is anything else.
const NodePtr* soleRelationOf(const NodePtr& choice, int32_t index) {
  const NodePtr& list = choice->child(index);
  const bool single = list->instruction() == i_constraint_list && list->childCount() == 2 &&
                      list->child(0)->instruction() == i_constraint &&
                      list->child(1)->instruction() == i_nop;
  return single ? &list->child(0) : nullptr;
}

}  // namespace

const NodePtr& i_vif(const NodePtr& node) {
  BaseParser& parser = *node->parser();
  const ConsPtr cons = registerConditional(parser);
  const TermPtr condition = node->childTerm(0);
  const Conditional conditional{parser, condition, static_cast<uint32_t>(node->childBits(4))};
  addPartOf(conditional, node, 1, true);
  finishConditional(node, cons);
  return node;
}

const NodePtr& i_vif_else(const NodePtr& node) {
  BaseParser& parser = *node->parser();
  const ConsPtr cons = registerConditional(parser);
  const TermPtr condition = node->childTerm(0);
  const Conditional conditional{parser, condition, static_cast<uint32_t>(node->childBits(7))};
  addPartOf(conditional, node, 1, true);
  addPartOf(conditional, node, 4, false);
  finishConditional(node, cons);
  return node;
}

// Only a list whose branches are single relations (or no else branch) has
// a form over variables; any other list is an if of constraint lists. The
// condition's rows come before the record of the conditional constraint
// here, after it in i_vif: rows and records are counted apart, so the model
// is the same.
void evalConstraintChoice(const NodePtr& choice) {
  const NodePtr* thenRelation = soleRelationOf(choice, 1);
  const bool hasElse = choice->child(2)->instruction() != i_nop;
  const NodePtr* elseRelation = hasElse ? soleRelationOf(choice, 2) : nullptr;
  if (!thenRelation || (hasElse && !elseRelation)) {
    i_expr_if_else(choice);
    return;
  }
  const NodePtr& condition = evalConstraintCondition(choice);
  if (condition->kind() == ValueKind::Bool) {
    choice->copyValueFrom(choice->evalChild(condition->asBool() ? 1 : 2));
    return;
  }
  uint32_t flags = static_cast<uint32_t>((*thenRelation)->childBits(3));
  if (elseRelation) flags |= static_cast<uint32_t>((*elseRelation)->childBits(3));
  BaseParser& parser = *choice->parser();
  const ConsPtr cons = registerConditional(parser);
  const Conditional conditional{parser, condition->asTerm(), flags};
  addPartOf(conditional, *thenRelation, 0, true);
  if (elseRelation) addPartOf(conditional, *elseRelation, 0, false);
  finishConditional(choice, cons);
}

}  // namespace core
