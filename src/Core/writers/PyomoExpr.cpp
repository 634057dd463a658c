// Pyomo generator: expressions. Numbers, terms, sets and conditions are
// translated level by level, as the grammar builds them; an operand whose
// operator is looser than its place is written in parentheses. Nodes are
// read, never evaluated: constants through their own values, everything
// else by instruction. Anything the script cannot express ends the
// statement's translation (PyomoUntranslatable).
#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "interp/CodeNode.h"
#include "values/Symbol.h"
#include "writers/PyomoGen.h"
#include "writers/PyomoSupport.h"
#include "writers/PyomoText.h"

namespace core {

namespace {

// Levels shared by numbers and terms (sums, products, negation, atoms) and
// by conditions (or, and, not, comparisons).
constexpr int32_t kSumLevel = 0;
constexpr int32_t kProductLevel = 1;
constexpr int32_t kNegationLevel = 2;
constexpr int32_t kAtomLevel = 3;

int32_t numberLevel(const NodePtr& node) {
  if (isConstantNode(node)) return kAtomLevel;
  const Instruction f = node->instruction();
  if (f == i_expr_add || f == i_expr_sub) return kSumLevel;
  if (f == i_expr_mul || f == i_expr_div || f == i_expr_mod || f == i_expr_intdiv)
    return kProductLevel;
  if (f == i_expr_neg) return kNegationLevel;
  return kAtomLevel;
}

int32_t termLevel(const NodePtr& node) {
  if (isConstantNode(node)) return kAtomLevel;
  const Instruction f = node->instruction();
  if (f == i_term_add || f == i_term_sub) return kSumLevel;
  if (f == i_term_expr) return numberLevel(node->child(0));
  if (f == i_term_mul || f == i_term_div || f == i_term_frac || f == i_term_coeff ||
      f == i_term_emul)
    return kProductLevel;
  if (f == i_term_neg) return kNegationLevel;
  return numberLevel(node);  // a number expression standing as a term
}

// Term instructions that a level looser than the symbol references handles.
bool isOuterTermNode(const NodePtr& node) {
  if (isConstantNode(node)) return false;
  const Instruction f = node->instruction();
  return f == i_term_add || f == i_term_sub || f == i_term_expr || f == i_constraint_list ||
         f == i_vabs || f == i_term_mul || f == i_term_div || f == i_term_frac ||
         f == i_term_coeff || f == i_term_emul || f == i_term_neg || f == i_term_power ||
         f == i_term_sum;
}

// Set levels as the grammar nests them: unions over index sets, products
// (and intersections over index sets), set atoms. The binary set operations
// are calls of the script's functions, which stand as atoms.
constexpr int32_t kSetUnionLevel = 1;
constexpr int32_t kSetProductLevel = 2;
constexpr int32_t kSetAtomLevel = 3;

// The script's function for a binary set operation, or "" for another node.
std::string_view setOperationFunction(const NodePtr& node) {
  if (isConstantNode(node)) return {};
  const Instruction f = node->instruction();
  if (f == i_set_union) return kSetUnionFunction;
  if (f == i_set_sdiff) return kSetSymdiffFunction;
  if (f == i_set_inter) return kSetInterFunction;
  if (f == i_set_minus) return kSetMinusFunction;
  return {};
}

bool isSetOperation(const NodePtr& node) { return !setOperationFunction(node).empty(); }

int32_t setLevel(const NodePtr& node) {
  if (isInstruction(node, i_set_union2)) return kSetUnionLevel;
  if (isInstruction(node, i_set_cross) || isInstruction(node, i_set_inter2))
    return kSetProductLevel;
  return kSetAtomLevel;
}

int32_t conditionLevel(const NodePtr& node) {
  if (isInstruction(node, i_bool_or)) return kSumLevel;
  if (isInstruction(node, i_bool_and)) return kProductLevel;
  if (isInstruction(node, i_bool_not)) return kNegationLevel;
  return kAtomLevel;
}

// A comparison as Python writes it and as the script's function that
// compares numbers as the model does.
struct Comparison {
  std::string_view pythonOperator;
  std::string_view function;
};

std::optional<Comparison> comparisonOf(const NodePtr& node) {
  if (isConstantNode(node)) return std::nullopt;
  const Instruction f = node->instruction();
  if (f == i_bool_eq) return Comparison{" == ", kCompareEq};
  if (f == i_bool_ne) return Comparison{" != ", kCompareNe};
  if (f == i_bool_lt) return Comparison{" < ", kCompareLt};
  if (f == i_bool_le) return Comparison{" <= ", kCompareLe};
  if (f == i_bool_gt) return Comparison{" > ", kCompareGt};
  if (f == i_bool_ge) return Comparison{" >= ", kCompareGe};
  return std::nullopt;
}

bool isStringConstant(const NodePtr& node) {
  return isConstantNode(node) && node->kind() == ValueKind::String;
}

// A set written as a Python list or range, as an operand of the product:
// Python's lists and ranges have no operator *, Pyomo's view of one has.
std::string setOperand(const std::string& text) {
  const bool plainPython = text.starts_with("[") || text.starts_with("range(") ||
                           text.starts_with(std::string(kModelRange) + "(") ||
                           text.starts_with(kScriptNamePrefix);
  return plainPython ? "pyo.SetOf(" + text + ")" : text;
}

// The whole number a text writes out, if it is one ("3", "-2").
std::optional<int64_t> wholeNumberText(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Python's compiler recurses once per binary operator and gives up at a few
// thousand; a longer chain of sums and differences is written as one flat
// sum over a list of its operands instead.
constexpr size_t kLongChain = 1000;
// Set operations nest one call each: 100 leave room for the parentheses around.
constexpr size_t kLongSetChain = 100;

// The operands of a left-leaning chain of the same level (a - b + c ...),
// collected without recursion: the leftmost operand, then (operator, right
// operand) in source order.
template <typename OperatorOf>
std::pair<NodePtr, std::vector<std::pair<NodePtr, NodePtr>>> leftChain(NodePtr node,
                                                                       OperatorOf isOperator) {
  std::vector<std::pair<NodePtr, NodePtr>> rights;
  while (isOperator(node)) {
    rights.emplace_back(node, node->child(1));
    node = node->child(0);
  }
  std::reverse(rights.begin(), rights.end());
  return {node, std::move(rights)};
}

}  // namespace

// --- constants, references and local names ------------------------------------------

std::string PyomoGen::literalText(const NodePtr& node) {
  switch (node->kind()) {
    case ValueKind::Number:
      return pyomoNumberText(node->asNumber());
    case ValueKind::String:
      return pythonStringLiteral(node->asString());
    case ValueKind::Name:
      return localScriptName(node->asName());
    default:
      notTranslatable("constant of kind " + node->kindName(true));
  }
}

std::string PyomoGen::referenceText(const NodePtr& node) {
  const NodePtr& target = node->child(0);
  if (node->childCount() == 1) {
    // A reference by bare name, to a name assigned by a statement.
    if (target->kind() == ValueKind::String) return assignedText(target->asString());
    if (target->kind() == ValueKind::Name) return assignedText(target->asName());
    unsupportedNode(node);
  }
  const SymbolPtr& symbol = target->asSymbol();
  if (!symbol) notTranslatable("reference without a symbol");
  std::string text = componentText(symbol->name());
  const std::string index = genIndex(node->child(1));
  if (!index.empty()) text += "[" + index + "]";
  return text;
}

// A constant's name without an index stands for the constant's whole value.
std::string PyomoGen::constantNameText(const NodePtr& node) {
  const NodePtr& reference = node->child(1);
  const bool wholeValue =
      node->child(0)->kind() == ValueKind::String && node->child(0)->asString() == "[]" &&
      isInstruction(reference, i_symbol_deref) && reference->childCount() == 1 &&
      isInstruction(node->child(2), i_tuple_empty);
  if (!wholeValue) unsupportedNode(node);
  return referenceText(reference);
}

std::string PyomoGen::assignedValueText(const NodePtr& value, int32_t roleCode) {
  // Role codes of assignments by the kind of their right side.
  constexpr int32_t kSetValue = 2;
  constexpr int32_t kTermValue = 3;
  constexpr int32_t kNumberValue = 4;
  switch (roleCode) {
    case kSetValue:
      return setAt(value, kSetAtomLevel);
    case kTermValue:
      return termAt(value, kAtomLevel);
    case kNumberValue:
      return numberAt(value, kAtomLevel);
    default:
      // Conditions, tuples and maps: nothing in a script reads them as operands.
      notTranslatable(roleCode == 1 ? "condition" : roleCode == 8 ? "tuple" : "map");
  }
}

std::string PyomoGen::localName(const NodePtr& node) {
  std::string name = localScriptName(node->child(0)->asName());
  addLocalName(name);
  return name;
}

std::string PyomoGen::genIndex(const NodePtr& node) {
  if (isInstruction(node, i_tuple_new)) return genElemList(node->child(0));
  if (isInstruction(node, i_tuple_empty)) return {};
  unsupportedNode(node);
}

// --- number expressions ---------------------------------------------------------------

std::string PyomoGen::numberAt(const NodePtr& node, int32_t level) {
  if (numberLevel(node) < level) return "(" + genExpr(node) + ")";
  return genExpr(node);
}

std::string PyomoGen::genExpr(const NodePtr& node) {
  checkTranslationDepth();
  if (isConstantNode(node)) return literalText(node);
  auto isSum = [](const NodePtr& n) {
    return isInstruction(n, i_expr_add) || isInstruction(n, i_expr_sub);
  };
  if (!isSum(node)) return genTerm(node);
  auto [first, rights] = leftChain(node, isSum);
  std::string text = genExpr(first);
  if (rights.size() >= kLongChain) {
    for (const auto& [op, right] : rights)
      text += op->instruction() == i_expr_add ? ", " + genExpr(right)
                                              : ", -" + numberAt(right, kAtomLevel);
    return "sum([" + text + "])";
  }
  for (const auto& [op, right] : rights) {
    text += op->instruction() == i_expr_add ? " + " : " - ";
    text += numberAt(right, kProductLevel);
  }
  return text;
}

std::string PyomoGen::genTerm(const NodePtr& node) {
  if (isInstruction(node, i_expr_mul) || isInstruction(node, i_expr_div)) {
    const char* op = node->instruction() == i_expr_mul ? "*" : "/";
    return numberAt(node->child(0), kProductLevel) + op + numberAt(node->child(1), kNegationLevel);
  }
  if (isInstruction(node, i_expr_mod) || isInstruction(node, i_expr_intdiv)) unsupportedNode(node);
  return genFactor(node);
}

std::string PyomoGen::genFactor(const NodePtr& node) {
  if (isInstruction(node, i_expr_neg)) return "-" + numberAt(node->child(0), kAtomLevel);
  return genExpo(node);
}

std::string PyomoGen::genExpo(const NodePtr& node) {
  if (isInstruction(node, i_expr_sum) || isInstruction(node, i_expr_max) ||
      isInstruction(node, i_expr_sglmin) || isInstruction(node, i_expr_sglmax))
    unsupportedNode(node);
  return genAtom(node);
}

std::string PyomoGen::genAtom(const NodePtr& node) {
  if (isConstantNode(node)) return literalText(node);
  if (isInstruction(node, i_symbol_deref)) return referenceText(node);
  if (isInstruction(node, i_local_deref)) return localName(node);
  if (isInstruction(node, i_object_access)) return constantNameText(node);
  // A looser number expression met here directly is written whole, in parentheses.
  if (numberLevel(node) < kAtomLevel) return "(" + genExpr(node) + ")";
  unsupportedNode(node);
}

// --- term expressions -------------------------------------------------------------------

std::string PyomoGen::termAt(const NodePtr& node, int32_t level) {
  if (termLevel(node) < level) return "(" + genAdditive(node) + ")";
  return genAdditive(node);
}

std::string PyomoGen::genAdditive(const NodePtr& node) {
  checkTranslationDepth();
  auto isSum = [](const NodePtr& n) {
    return isInstruction(n, i_term_add) || isInstruction(n, i_term_sub);
  };
  if (isSum(node)) {
    auto [first, rights] = leftChain(node, isSum);
    std::string text = genAdditive(first);
    if (rights.size() >= kLongChain) {
      for (const auto& [op, right] : rights) {
        text += op->instruction() == i_term_add ? ", " + genAdditive(right)
                                                : ", -" + termAt(right, kAtomLevel);
      }
      return "sum([" + text + "])";
    }
    for (const auto& [op, right] : rights) {
      text += op->instruction() == i_term_add ? " + " : " - ";
      text += termAt(right, kProductLevel);
    }
    return text;
  }
  if (isInstruction(node, i_term_expr)) return genExpr(node->child(0));
  if (isInstruction(node, i_constraint_list) || isInstruction(node, i_vexpr_fun) ||
      isInstruction(node, i_vabs))
    unsupportedNode(node);
  return genProduct(node);
}

std::string PyomoGen::genProduct(const NodePtr& node) {
  if (isInstruction(node, i_term_mul) || isInstruction(node, i_term_coeff)) {
    // Operands in source order, whichever side a coefficient stands on;
    // x / c arrives as x times the coefficient 1/c.
    return termAt(node->child(0), kProductLevel) + " * " + termAt(node->child(1), kNegationLevel);
  }
  if (isInstruction(node, i_term_div) || isInstruction(node, i_term_frac))
    return termAt(node->child(0), kProductLevel) + " / " + termAt(node->child(1), kNegationLevel);
  if (isInstruction(node, i_term_emul)) unsupportedNode(node);
  return genTermFactor(node);
}

std::string PyomoGen::genTermFactor(const NodePtr& node) {
  if (isInstruction(node, i_term_neg)) return "-" + termAt(node->child(0), kAtomLevel);
  return genSum(node);
}

std::string PyomoGen::genSum(const NodePtr& node) {
  if (isInstruction(node, i_term_power)) unsupportedNode(node);
  if (isInstruction(node, i_term_sum)) {
    const std::string body = genAdditive(node->child(1));
    const std::string loop = genComprehension(node->child(0));
    return "sum([ " + body + loop + " ])";
  }
  return genSymbolRef(node);
}

std::string PyomoGen::genSymbolRef(const NodePtr& node) {
  if (isInstruction(node, i_symbol_deref)) return referenceText(node);
  if (isInstruction(node, i_expr_if_else) || isInstruction(node, i_vexpr_fun))
    unsupportedNode(node);
  if (isOuterTermNode(node)) {
    // A term handled at a looser level, met here directly: written whole.
    if (termLevel(node) < kAtomLevel) return "(" + genAdditive(node) + ")";
    return genAdditive(node);
  }
  // Number expressions standing as terms; anything else is refused there.
  return genExpr(node);
}

// --- set expressions ----------------------------------------------------------------------

std::string PyomoGen::setAt(const NodePtr& node, int32_t level) {
  if (setLevel(node) < level) return "(" + genBoolean(node) + ")";
  return genBoolean(node);
}

// The binary set operations, read left to right at one level, become calls
// of the script's functions, which compare members as the model does.
// Python reads at most 200 nested parentheses; a long chain is one call of
// qarn_chain with the operations and operands in turn.
std::string PyomoGen::genBoolean(const NodePtr& node) {
  checkTranslationDepth();
  if (!isSetOperation(node)) return genSetUnion(node);
  auto [first, rights] = leftChain(node, isSetOperation);
  std::string text = genSetUnion(first);
  if (rights.size() >= kLongSetChain) {
    for (const auto& [op, right] : rights)
      text += ", " + std::string(setOperationFunction(op)) + ", " + genBoolean(right);
    return std::string(kSetChainFunction) + "(" + text + ")";
  }
  for (const auto& [op, right] : rights)
    text = std::string(setOperationFunction(op)) + "(" + text + ", " + genBoolean(right) + ")";
  return text;
}

std::string PyomoGen::genSetUnion(const NodePtr& node) {
  if (isInstruction(node, i_set_union2)) unsupportedNode(node);
  return genSetProduct(node);
}

std::string PyomoGen::genSetProduct(const NodePtr& node) {
  if (isInstruction(node, i_set_cross)) {
    return setOperand(setAt(node->child(0), kSetProductLevel)) + " * " +
           setOperand(setAt(node->child(1), kSetAtomLevel));
  }
  if (isInstruction(node, i_set_inter2)) unsupportedNode(node);
  return genSetExpr(node);
}

std::string PyomoGen::genSetExpr(const NodePtr& node) {
  if (isInstruction(node, i_symbol_deref)) return referenceText(node);
  if (isInstruction(node, i_set_new_elem)) return genSetLiteral(node->child(0));
  if (isInstruction(node, i_set_empty)) return "[]";
  if (isInstruction(node, i_set_range) || isInstruction(node, i_set_range2)) return genRange(node);
  if (setLevel(node) < kSetAtomLevel) return "(" + genBoolean(node) + ")";
  unsupportedNode(node);
}

// The members of a set literal, each once as the model keeps them: an
// element equal to an earlier one is left out. Members that Python compares
// as the model does are sorted out here; others by the script's qarn_set.
std::string PyomoGen::genSetLiteral(const NodePtr& list) {
  std::vector<NodePtr> elements;
  if (!listElements(list, elements)) unsupportedNode(list);
  std::vector<std::string> texts;
  texts.reserve(elements.size());
  for (const NodePtr& element : elements) texts.push_back(genExpr(element));
  if (!std::all_of(elements.begin(), elements.end(), comparesExactly))
    return std::string(kSetLiteralFunction) + "([" + joinTexts(texts, ",") + "])";
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> members;
  for (const std::string& text : texts)
    if (seen.insert(text).second) members.push_back(text);
  return "[" + joinTexts(members, ",") + "]";
}

// A range as Python's range, whose members come in the model's order: with
// ends and step written out as whole numbers the range is worked out here;
// otherwise the script's model_range works it out as the model does.
std::string PyomoGen::genRange(const NodePtr& node) {
  const bool keepStep = isInstruction(node, i_set_range2);
  const std::string first = genExpr(node->child(0));
  const std::string last = genExpr(node->child(1));
  const std::string step = genExpr(node->child(2));
  const std::optional<int64_t> from = wholeNumberText(first);
  const std::optional<int64_t> upto = wholeNumberText(last);
  const std::optional<int64_t> by = wholeNumberText(step);
  if (!from || !upto || !by) {
    return std::string(kModelRange) + "(" + first + ", " + last + ", " + step + ", " +
           (keepStep ? "True" : "False") + ")";
  }
  int64_t effective = *by;
  if (!keepStep) {
    const int64_t magnitude = effective < 0 ? -effective : effective;
    effective = *from == *upto ? 1 : *upto > *from ? magnitude : -magnitude;
  }
  // A step of 0 is refused by the model; Python's range refuses it too.
  const int64_t end = *upto + (effective > 0 ? 1 : -1);
  return "range(" + std::to_string(*from) + "," + std::to_string(end) + "," +
         std::to_string(effective) + ")";
}

// --- conditions -----------------------------------------------------------------------------

std::string PyomoGen::conditionAt(const NodePtr& node, int32_t level) {
  if (conditionLevel(node) < level) return "(" + genCondition(node) + ")";
  return genCondition(node);
}

std::string PyomoGen::genCondition(const NodePtr& node) {
  checkTranslationDepth();
  if (isInstruction(node, i_bool_or))
    return conditionAt(node->child(0), kSumLevel) + " or " +
           conditionAt(node->child(1), kProductLevel);
  if (isInstruction(node, i_bool_and)) {
    return conditionAt(node->child(0), kProductLevel) + " and " +
           conditionAt(node->child(1), kNegationLevel);
  }
  if (isInstruction(node, i_bool_not)) return "not " + conditionAt(node->child(0), kNegationLevel);
  if (isInstruction(node, i_bool_is_elem)) {
    std::vector<std::string> parts;
    collectTupleParts(node->child(0), parts);
    const std::string member =
        parts.size() == 1 ? parts.front() : "(" + joinTexts(parts, ",") + ")";
    return std::string(kMemberTestFunction) + "(" + member + ", " + genBoolean(node->child(1)) +
           ")";
  }
  const std::optional<Comparison> comparison = comparisonOf(node);
  if (!comparison) unsupportedNode(node);
  const NodePtr& left = node->child(0);
  const NodePtr& right = node->child(1);
  // Texts compare exactly in the model too.
  if (isStringConstant(left) || isStringConstant(right))
    return genExpr(left) + std::string(comparison->pythonOperator) + genExpr(right);
  return std::string(comparison->function) + "(" + genExpr(left) + ", " + genExpr(right) + ")";
}

// --- element lists, tuples and index sets -----------------------------------------------

void PyomoGen::collectElements(const NodePtr& node, std::vector<std::string>& out) {
  std::vector<NodePtr> elements;
  if (!listElements(node, elements)) unsupportedNode(node);
  for (const NodePtr& element : elements) out.push_back(genExpr(element));
}

std::string PyomoGen::genElemList(const NodePtr& node) {
  std::vector<std::string> elements;
  collectElements(node, elements);
  return joinTexts(elements, ",");
}

void PyomoGen::collectTupleParts(const NodePtr& node, std::vector<std::string>& out) {
  checkTranslationDepth();
  if (isInstruction(node, i_tuple_new)) {
    collectElements(node->child(0), out);
  } else if (isInstruction(node, i_tuple_combine)) {
    collectTupleParts(node->child(0), out);
    collectTupleParts(node->child(1), out);
  } else if (!isInstruction(node, i_tuple_empty)) {
    unsupportedNode(node);
  }
}

std::string PyomoGen::genTuple(const NodePtr& node) {
  std::vector<std::string> parts;
  collectTupleParts(node, parts);
  return joinTexts(parts, ",");
}

namespace {

// The names of an index pattern; false when a part is not a plain name.
bool collectPatternNames(const NodePtr& node, std::vector<std::string>& names) {
  checkTranslationDepth();
  if (isInstruction(node, i_tuple_combine))
    return collectPatternNames(node->child(0), names) && collectPatternNames(node->child(1), names);
  std::vector<NodePtr> elements;
  if (!isInstruction(node, i_tuple_new) || !listElements(node->child(0), elements)) return false;
  for (const NodePtr& element : elements) {
    if (element->kind() == ValueKind::Name) {
      names.emplace_back(element->asName());
    } else if (isInstruction(element, i_local_deref)) {
      names.emplace_back(element->child(0)->asName());
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

PyomoIndexSet PyomoGen::genIndexSet(const NodePtr& node) {
  PyomoIndexSet index;
  if (!isInstruction(node, i_idxset_new)) {
    if (!isInstruction(node, i_idxset_pseudo_new)) unsupportedNode(node);
    return index;
  }
  index.tuple = genTuple(node->child(0));
  index.plainNames = collectPatternNames(node->child(0), index.names) && !index.names.empty();
  for (std::string& name : index.names) name = localScriptName(name);
  index.set = genBoolean(node->child(1));
  const NodePtr& condition = node->child(2);
  if (!isInstruction(condition, i_bool_true)) index.condition = genCondition(condition);
  return index;
}

const PyomoIndexSet& PyomoGen::requirePlainNames(const PyomoIndexSet& index) {
  if (!index.plainNames) notTranslatable("index set without plain index names");
  return index;
}

std::string PyomoGen::declarationSet(const PyomoIndexSet& index) {
  if (index.condition.empty()) return index.set;
  requirePlainNames(index);
  const std::string names = joinTexts(index.names, ",");
  const std::string item = index.names.size() > 1 ? "(" + names + ")" : names;
  return "[" + item + " for " + item + " in " + index.set + " if " + index.condition + "]";
}

std::string PyomoGen::genComprehension(const NodePtr& node) {
  if (!isInstruction(node, i_idxset_new)) return {};
  const PyomoIndexSet index = genIndexSet(node);
  requirePlainNames(index);
  const std::string names = joinTexts(index.names, ",");
  std::string text = index.names.size() > 1 ? " for (" + names + ") in " : " for " + names + " in ";
  text += index.set;
  if (!index.condition.empty()) text += " if " + index.condition;
  return text;
}

}  // namespace core
