// Boolean instructions: connectives, tolerant number and byte-wise string
// comparisons, set comparisons, membership and the existential quantifier;
// and the conditions of conditional constraint lists, which may come out
// over variables.
#include <string_view>
#include <utility>
#include <vector>

#include "instance/ModelInstance.h"
#include "instructions/ConditionHandover.h"
#include "instructions/IndexIteration.h"
#include "instructions/LogicSupport.h"
#include "instructions/TermHandover.h"
#include "instructions/TermValues.h"
#include "sets/Set.h"
#include "sets/SetAlgebra.h"
#include "values/Tuple.h"

namespace core {

// ---------------------------------------------------------------------------
// Connectives

const NodePtr& i_bool_not(const NodePtr& node) {
  // The operand must come out as a bool; requireBool raises with the given text otherwise, so a
  // number is not read as a truth value.
  node->setBool(!requireBool(node, 0, "operand of not"));
  return node;
}

namespace {

enum class Connective { And, Or, Xor };

// Recognises a connective by comparing the node's instruction pointer. On false, `connective` is
// left unwritten, so callers may read it only after a true result.
bool connectiveOf(Instruction instruction, Connective& connective) {
  if (instruction == i_bool_and) {
    connective = Connective::And;
  } else if (instruction == i_bool_or) {
    connective = Connective::Or;
  } else if (instruction == i_bool_xor) {
    connective = Connective::Xor;
  } else {
    return false;
  }
  return true;
}

// How errors name a connective's operands, by Connective.
struct OperandTexts {
  std::string_view left;
  std::string_view right;
};
// Indexed by the numeric value of Connective, so the rows must stay in the order of its
// enumerators; a new connective needs its row at the same position.
constexpr OperandTexts kOperandTexts[] = {
    {"left operand of and", "right operand of and"},
    {"left operand of or", "right operand of or"},
    {"left operand of xor", "right operand of xor"},
};

std::string_view leftOperandText(Connective connective) {
  return kOperandTexts[static_cast<size_t>(connective)].left;
}
std::string_view rightOperandText(Connective connective) {
  return kOperandTexts[static_cast<size_t>(connective)].right;
}

// One level: and and or evaluate their right operand only when the left one
// does not decide; xor always evaluates both.
bool combine(const NodePtr& node, Connective connective, bool left) {
  const std::string_view right = rightOperandText(connective);
  switch (connective) {
    case Connective::And:
      // With a false left operand the right child is not evaluated at all, so an error it would
      // raise does not appear either; Or does the same on a true one.
      return left && requireBool(node, 1, right);
    case Connective::Or:
      return left || requireBool(node, 1, right);
    case Connective::Xor:
      // On two bools, inequality is exclusive or: true and true give false, true and false give
      // true.
      return left != requireBool(node, 1, right);
  }
  // Not reached for the three enumerators, which all return above.
  return left;
}

// A long condition a and b and c ... (or, xor on one level) is a left-deep
// chain; it is evaluated bottom-up in a loop, so the call depth does not grow
// with the number of terms. evalLeft(level, connective) evaluates the
// innermost level's left operand and answers the node holding its value;
// step(level, connective, left) gives each level its value from the node
// holding its left operand's.
template <class EvalLeft, class Step>
const NodePtr& walkConnectiveChain(const NodePtr& node, Connective connective, EvalLeft evalLeft,
                                   Step step) {
  // Holds a value only after connectiveOf has answered true; both checks below write it.
  Connective leftConnective;
  const NodePtr& first = node->child(0);
  // A single connective with plain operands is handled here without allocating the chain. A null
  // left child also takes this way and is left to evalLeft.
  if (!first || !connectiveOf(first->instruction(), leftConnective)) {
    step(node, connective, evalLeft(node, connective));
    return node;
  }
  // Entries point at the child slots of the tree itself, outermost first, so the tree must keep
  // its shape during the walk. Each entry carries its own connective because a chain may mix them:
  // (a and b) or c gives {or, and}.
  std::vector<std::pair<const NodePtr*, Connective>> chain{{&node, connective}};
  for (const NodePtr* level = &node;;) {
    const NodePtr& left = (*level)->child(0);
    if (!left || !connectiveOf(left->instruction(), leftConnective)) break;
    chain.emplace_back(&left, leftConnective);
    level = &left;
  }
  const auto& [innermost, innermostConnective] = chain.back();
  // This is the only call of evalLeft in the loop form; every outer level takes its left value
  // from the level below it.
  const NodePtr* left = &evalLeft(*innermost, innermostConnective);
  // Counts from the innermost entry down to index 0; testing before the decrement keeps the
  // unsigned index from wrapping. For (a and b) or c with a false: the and level skips b and
  // becomes false, then the or level evaluates c.
  for (size_t i = chain.size(); i-- > 0;) {
    const NodePtr& level = *chain[i].first;
    step(level, chain[i].second, *left);
    // The level just stepped is the left operand of the next one out, so step must have stored a
    // value on it before returning.
    left = &level;
  }
  return node;
}

// Every level keeps its own value.
const NodePtr& evalConnectiveChain(const NodePtr& node, Connective connective) {
  return walkConnectiveChain(
      node, connective,
      [](const NodePtr& level, Connective c) -> const NodePtr& {
        return evalChildOf(level, 0, ValueKind::Bool, leftOperandText(c));
      },
      [](const NodePtr& level, Connective c, const NodePtr& left) {
        // asBool needs no check here: the innermost left operand was required to be a bool by
        // evalChildOf, and every other one was just set by setBool in this walk.
        level->setBool(combine(level, c, left->asBool()));
      });
}

}  // namespace

const NodePtr& i_bool_and(const NodePtr& node) { return evalConnectiveChain(node, Connective::And); }
const NodePtr& i_bool_or(const NodePtr& node) { return evalConnectiveChain(node, Connective::Or); }
const NodePtr& i_bool_xor(const NodePtr& node) { return evalConnectiveChain(node, Connective::Xor); }

// ---------------------------------------------------------------------------
// Number and string comparisons

namespace {

// Three relations serve six comparisons: the others are their negations, with != as not ==, <= as
// not > and < as not >=.
enum class Relation { Equal, Greater, GreaterOrEqual };

// Three-way byte-wise compare: the shorter string is smaller on a common prefix.
int compareBytes(std::string_view a, std::string_view b) {
  // compare promises only the sign of its result, so it is reduced to -1, 0 or 1. "ab" against
  // "abc" gives -1.
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

[[noreturn]] void raiseMismatch(const NodePtr& node, Relation relation, const NodePtr& left,
                                const NodePtr& right) {
  switch (relation) {
    case Relation::Equal:
      node->raise(ErrorKind::TypeError, "comparison of different types");
    case Relation::GreaterOrEqual:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for ==: '{}' and '{}'",
                  right->kindName(true), left->kindName(true));
    case Relation::Greater:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for >: '{}' and '{}'",
                  right->kindName(true), left->kindName(true));
  }
  // A [[noreturn]] function must not run off its end, so this covers a value that matches no case.
  node->raise(ErrorKind::TypeError, "comparison of different types");
}

[[noreturn]] void raiseNotComparable(const NodePtr& node, Relation relation,
                                     const NodePtr& operand) {
  switch (relation) {
    case Relation::Equal:
      node->raise(ErrorKind::TypeError, "data types that do not support comparison operations");
    case Relation::GreaterOrEqual:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for ==: '{}'",
                  operand->kindName(true));
    case Relation::Greater:
      node->raise(ErrorKind::TypeError, "unsupported operand type(s) for >: '{}'",
                  operand->kindName(true));
  }
  node->raise(ErrorKind::TypeError, "data types that do not support comparison operations");
}

bool compareOperands(const NodePtr& node, Relation relation, const NodePtr& left,
                     const NodePtr& right) {
  // Must come before the switch, which looks at the left kind only and then reads the right
  // operand as the same kind. A number against a string therefore raises and is never unequal.
  if (left->kind() != right->kind()) raiseMismatch(node, relation, left, right);
  switch (left->kind()) {
    case ValueKind::Number: {
      double a = left->asNumber();
      double b = right->asNumber();
      // Number relations go through the shared tolerant helpers rather than the built-in
      // operators, so nearly equal values are treated alike by all comparisons.
      if (relation == Relation::Equal) return numbersEqual(a, b);
      if (relation == Relation::Greater) return numberGreater(a, b);
      return numberGreaterOrEqual(a, b);
    }
    case ValueKind::String: {
      int c = compareBytes(left->asString(), right->asString());
      if (relation == Relation::Equal) return c == 0;
      if (relation == Relation::Greater) return c > 0;
      return c >= 0;
    }
    // Reached only when both sides are unresolved names; the error names the left one. A name
    // beside a number has already failed as a mismatch.
    case ValueKind::Name:
      left->raise(ErrorKind::NameError, "unknown symbol '{}'", left->asName());
    default:
      raiseNotComparable(node, relation, left);
  }
}

// Takes operands that are already evaluated, so compareCondition can inspect them first and still
// end here without evaluating them twice.
void storeComparison(const NodePtr& node, Relation relation, bool negate, const NodePtr& left,
                     const NodePtr& right) {
  const bool result = compareOperands(node, relation, left, right);
  node->setBool(negate ? !result : result);
}

const NodePtr& storeComparison(const NodePtr& node, Relation relation, bool negate) {
  // Evaluated in a statement of its own so that the left side comes before the right; as two
  // arguments of one call their order would be unspecified.
  const NodePtr& left = node->evalChild(0);
  storeComparison(node, relation, negate, left, node->evalChild(1));
  return node;
}

}  // namespace

const NodePtr& i_bool_eq(const NodePtr& node) { return storeComparison(node, Relation::Equal, false); }
const NodePtr& i_bool_ne(const NodePtr& node) { return storeComparison(node, Relation::Equal, true); }
const NodePtr& i_bool_gt(const NodePtr& node) { return storeComparison(node, Relation::Greater, false); }
// 2 <= 3 is computed as not (2 > 3): the relation gives false and the negation stores true.
const NodePtr& i_bool_le(const NodePtr& node) { return storeComparison(node, Relation::Greater, true); }
const NodePtr& i_bool_ge(const NodePtr& node) {
  return storeComparison(node, Relation::GreaterOrEqual, false);
}
const NodePtr& i_bool_lt(const NodePtr& node) {
  return storeComparison(node, Relation::GreaterOrEqual, true);
}

// ---------------------------------------------------------------------------
// Conditions of conditional constraint lists

namespace {

struct ComparisonCase {
  Instruction instruction;
  Relation relation;
  bool negate;
  TermRelation overVariables;  // the i_vbool_* the parser gives over variables
};

// The relation and negate columns must match the i_bool_* definitions above, or a comparison would
// mean one thing in a condition and another elsewhere.
constexpr ComparisonCase kComparisons[] = {
    {i_bool_eq, Relation::Equal, false, TermRelation::Equal},
    {i_bool_ne, Relation::Equal, true, TermRelation::Unequal},
    {i_bool_gt, Relation::Greater, false, TermRelation::Greater},
    {i_bool_le, Relation::Greater, true, TermRelation::LessOrEqual},
    {i_bool_ge, Relation::GreaterOrEqual, false, TermRelation::GreaterOrEqual},
    {i_bool_lt, Relation::GreaterOrEqual, true, TermRelation::Less},
};

// Null tells evalCondition that the instruction is no comparison. Otherwise the pointer is into
// the constant table and stays valid.
const ComparisonCase* comparisonOf(Instruction instruction) {
  for (const ComparisonCase& comparison : kComparisons)
    if (comparison.instruction == instruction) return &comparison;
  return nullptr;
}

// Declared ahead because conditionOf and evalCondition call each other for nested operands.
const NodePtr& evalCondition(const NodePtr& condition);

// Child `index` of `owner` evaluated as a condition; TypeError naming it as
// `what` unless it is a bool or a term.
const NodePtr& conditionOf(const NodePtr& owner, int32_t index, std::string_view what) {
  const NodePtr& value = evalCondition(owner->child(index));
  // Terms pass unchecked, so each caller has to look at the kind before it calls asBool or asTerm.
  if (value->kind() != ValueKind::Term) requireKind(owner, value, ValueKind::Bool, what);
  return value;
}

// A side of a relation over variables: a term, or a number as a constant term.
TermPtr relationSide(const NodePtr& comparison, const NodePtr& side) {
  // In x >= 3 the 3 becomes a constant term, so both sides reach relateConditionTerms in the same
  // form.
  if (side->kind() == ValueKind::Number) return constantTerm(side->asNumber());
  return requireKind(comparison, side, ValueKind::Term, "side of a relation over variables")
      ->asTerm();
}

void compareCondition(const NodePtr& node, const ComparisonCase& comparison) {
  const NodePtr& left = node->evalChild(0);
  const NodePtr& right = node->evalChild(1);
  // Both sides are evaluated before the choice, since either may hold variables. Without any, the
  // relation is decided now and stored as a bool, exactly as the plain instruction does.
  if (!holdsVariables(left) && !holdsVariables(right)) {
    storeComparison(node, comparison.relation, comparison.negate, left, right);
    return;
  }
  // Converted in its own statement so that an unfit left side is reported before an unfit right
  // one.
  const TermPtr lhs = relationSide(node, left);
  relateConditionTerms(node, comparison.overVariables, lhs, relationSide(node, right));
}

using TermConnective = void (*)(const NodePtr& node, const TermPtr& a, const TermPtr& b);

TermConnective termConnectiveOf(Connective connective) {
  switch (connective) {
    case Connective::And:
      return andConditionTerms;
    case Connective::Or:
      return orConditionTerms;
    case Connective::Xor:
      return xorConditionTerms;
  }
  return andConditionTerms;
}

// A level over a left operand of 0/1 terms combines terms (its right operand
// must be one too); over a bool, it is the connective instruction's level.
void connectCondition(const NodePtr& level, Connective connective, const NodePtr& left) {
  // The left value picks the mode. Over a bool, combine evaluates the right operand as a plain
  // bool and not through evalCondition, so a false left operand of and skips it, while a true one
  // does not accept a term there.
  if (left->kind() != ValueKind::Term) {
    level->setBool(combine(level, connective, left->asBool()));
    return;
  }
  const TermPtr a = left->asTerm();
  // No short cut is possible over terms: the left value depends on variables, so the right operand
  // is always evaluated and becomes part of the combined term.
  const NodePtr& right = evalCondition(level->child(1));
  requireKind(level, right, ValueKind::Term, rightOperandText(connective));
  termConnectiveOf(connective)(level, a, right->asTerm());
}

// The node holding the value of `condition`: a bool, or the 0/1 term of its
// relations over variables and their connectives.
const NodePtr& evalCondition(const NodePtr& condition) {
  // Connectives, not and comparisons are handled here instead of by their own instructions, which
  // would accept only bools or constant operands. They bypass evalNode, so each branch calls
  // enterInstruction itself before evaluating operands.
  const Instruction instruction = condition->instruction();
  Connective connective;
  if (connectiveOf(instruction, connective)) {
    enterInstruction(condition);
    return walkConnectiveChain(
        condition, connective,
        [](const NodePtr& level, Connective c) -> const NodePtr& {
          return conditionOf(level, 0, leftOperandText(c));
        },
        connectCondition);
  }
  if (instruction == i_bool_not) {
    enterInstruction(condition);
    const NodePtr& operand = conditionOf(condition, 0, "operand of not");
    // A term has no truth value yet, so its negation is again a term; only a bool can be flipped
    // at once.
    if (operand->kind() == ValueKind::Term)
      negateConditionTerm(condition, operand->asTerm());
    else
      condition->setBool(!operand->asBool());
    return condition;
  }
  if (const ComparisonCase* comparison = comparisonOf(instruction)) {
    enterInstruction(condition);
    compareCondition(condition, *comparison);
    return condition;
  }
  // Other nodes, such as a membership test, are evaluated in the ordinary way; conditionOf then
  // checks the kind of what they give.
  return evalNode(condition);
}

}  // namespace

const NodePtr& evalConstraintCondition(const NodePtr& choice) {
  // The result may be a bool or a term, and the caller has to tell them apart by its kind.
  return conditionOf(choice, 0, "condition of if");
}

// ---------------------------------------------------------------------------
// Membership

const NodePtr& i_bool_is_elem(const NodePtr& node) {
  TuplePtr tuple = requireTuple(node, 0, "left operand of in");
  SetPtr set = requireSet(node, 1, "right operand of in");
  checkIndexTuple(node, *tuple, *set);
  bool member = false;
  locateErrors(node, [&] {
    // The length is compared first, so indexOf is asked only with a tuple of the set's dimension.
    // A tuple of another length that gets this far is simply no member; a negative index means not
    // found.
    member = tuple->size() == static_cast<size_t>(set->dim()) && set->indexOf(*tuple, 0) >= 0;
  });
  node->setBool(member);
  return node;
}

// ---------------------------------------------------------------------------
// Set comparisons

namespace {

using SetRelation = bool (*)(WarningSink*, const SetPtr&, const SetPtr&);

const NodePtr& compareSets(const NodePtr& node, SetRelation relation, bool negate) {
  SetPtr a = requireSet(node, 0, "left operand of a set comparison");
  SetPtr b = requireSet(node, 1, "right operand of a set comparison");
  // The instance receives the warnings of the set relation; a node without a parser passes a null
  // sink.
  ModelInstance* instance = node->parser() ? node->parser()->instance() : nullptr;
  bool result = false;
  locateErrors(node, [&] { result = relation(instance, a, b); });
  node->setBool(negate ? !result : result);
  return node;
}

}  // namespace

const NodePtr& i_bool_seq(const NodePtr& node) { return compareSets(node, setEquals, false); }
// Shares setEquals with i_bool_seq and flips the result, so the two cannot disagree.
const NodePtr& i_bool_sneq(const NodePtr& node) { return compareSets(node, setEquals, true); }
// Proper subset: a set compared with itself gives false here but true in i_bool_sseq.
const NodePtr& i_bool_subs(const NodePtr& node) { return compareSets(node, setIsProperSubset, false); }
const NodePtr& i_bool_sseq(const NodePtr& node) { return compareSets(node, setIsSubset, false); }

// ---------------------------------------------------------------------------
// Existential quantifier

const NodePtr& i_bool_exists(const NodePtr& node) {
  IdxSetPtr idx = requireIdxSet(node, 0, "index set of exists");
  // Checked before the iteration starts, so an unfit index tuple is reported even when the set has
  // no elements.
  checkFixedIndexTuple(node->child(0), idx->pattern);
  bool found = false;
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    // The tuple itself does not matter: one qualifying element settles the answer, and returning
    // false ends the iteration. With an empty set this is never called and the result stays false.
    found = true;
    return false;
  });
  node->setBool(found);
  return node;
}

}  // namespace core
