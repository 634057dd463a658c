// Arithmetic instructions of constant expressions: + - * / ./ .* div mod ^
// and unary minus on numbers, strings, lists, numeric tensors and term
// matrices. Every result is a fresh value; operands never change, but for
// the string an assignment appends to in place (evalSumOnto).
#include <cmath>
#include <vector>

#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/Arithmetic.h"
#include "instructions/InstrSupport.h"
#include "instructions/ListArith.h"
#include "instructions/TermHandover.h"
#include "interp/TermMatrixOps.h"
#include "values/InlineStack.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/OutOfMemory.h"
#include "values/StatementJournal.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

bool isMatrixLike(const NodePtr& v) {
  ValueKind k = v->kind();
  return k == ValueKind::List || k == ValueKind::NdNumber || k == ValueKind::NmTerm;
}
bool isNumber(const NodePtr& v) { return v->kind() == ValueKind::Number; }
bool isList(const NodePtr& v) { return v->kind() == ValueKind::List && v->asList(); }
bool isString(const NodePtr& v) { return v->kind() == ValueKind::String; }
bool isNdNumber(const NodePtr& v) { return v->kind() == ValueKind::NdNumber && v->asNdNumber(); }

[[noreturn]] void unsupportedPair(const NodePtr& node, std::string_view op, const NodePtr& first,
                                  const NodePtr& second) {
  node->raise(ErrorKind::TypeError, "unsupported operand type(s) for {}: '{}' and '{}'", op,
              first->kindName(true), second->kindName(true));
}

// The term matrix of an operand, or a TypeError naming the right operand first.
TermMatrixPtr requireTermMatrix(const NodePtr& node, std::string_view op, const NodePtr& operand,
                                const NodePtr& left, const NodePtr& right) {
  TermMatrixPtr matrix = toTermMatrix(operand);
  if (!matrix) unsupportedPair(node, op, right, left);
  return matrix;
}

// Adds c to the constant of every cell (c may be negative).
TermMatrixPtr shiftedCells(TermMatrixPtr matrix, double c) {
  for (const TermPtr& cell : matrix->cells()) cell->addConstant(c);
  return matrix;
}

std::string repeated(const NodePtr& node, const std::string& text, double times) {
  const int64_t count = saturatingTrunc64(times);
  if (count <= 0 || text.empty()) return {};
  constexpr int64_t kMaxRepeatedBytes = int64_t{1} << 30;
  if (count > kMaxRepeatedBytes / static_cast<int64_t>(text.size()))
    node->raise(ErrorKind::ValueError, "string repetition count {} is too big", numberText(times));
  const size_t bytes = static_cast<size_t>(count) * text.size();
  checkTextBytes(bytes);
  return guardMemory([&] { return fmt::format("building a string of {} characters", bytes); },
                     [&] {
                       std::string result;
                       result.reserve(bytes);
                       for (int64_t i = 0; i < count; ++i) result += text;
                       return result;
                     });
}

NumericMatrixPtr scaledTensor(const NumericMatrix& tensor, double factor) {
  NumericMatrixPtr copy = copyNumericMatrix(tensor);
  for (double& x : copy->data()) x *= factor;
  return copy;
}

// The list a list operation made of the operands; when it made none, their
// items are terms, and the term operation they stand for gives the value
// (see TermHandover.h).
void setListOrTerms(const NodePtr& node, const NodePtr& left, const NodePtr& right, ListPtr list) {
  if (list)
    node->setList(std::move(list));
  else if (!handOverValues(node, left, right))
    node->raise(ErrorKind::TypeError, "arithmetic on lists needs numbers, not terms");
}

// A term matrix without variables that a number operation made becomes
// numbers. The value of a term operation that stood in for it (operands over
// variables, TermHandover.h) stays as that operation gives it.
void settleResult(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  if (node->kind() != ValueKind::NmTerm || holdsVariables(left) || holdsVariables(right)) return;
  simplifyTensorResult(node);
}

}  // namespace

// ---------------------------------------------------------------------------
// + and -

void addValues(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  if (isNumber(left) && isNumber(right)) {
    node->setNumber(left->asNumber() + right->asNumber());
    return;
  }
  if (handOverToTerms(node, left, right)) return;
  locateErrors(node, [&] {
    if (isList(left) && isList(right)) {
      setListOrTerms(node, left, right,
                     elementwiseListOp(*left->asList(), *right->asList(), elemAdd));
    } else if (isString(left) && isString(right)) {
      checkTextBytes(left->asString().size() + right->asString().size());
      node->setString(left->asString() + right->asString());
    } else if (isMatrixLike(left) && isMatrixLike(right)) {
      TermMatrixPtr sum = requireTermMatrix(node, "+", left, left, right);
      addTermMatrices(*sum, *requireTermMatrix(node, "+", right, left, right));
      node->setNmTerm(std::move(sum));
    } else if (isNumber(left) && isMatrixLike(right)) {
      node->setNmTerm(
          shiftedCells(requireTermMatrix(node, "+", right, left, right), left->asNumber()));
    } else if (isMatrixLike(left) && isNumber(right)) {
      node->setNmTerm(
          shiftedCells(requireTermMatrix(node, "+", left, left, right), right->asNumber()));
    } else if (!handOverValues(node, left, right)) {
      unsupportedPair(node, "+", right, left);
    }
  });
  settleResult(node, left, right);
}

void subValues(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  if (isNumber(left) && isNumber(right)) {
    node->setNumber(left->asNumber() - right->asNumber());
    return;
  }
  if (handOverToTerms(node, left, right)) return;
  locateErrors(node, [&] {
    if (isList(left) && isList(right)) {
      setListOrTerms(node, left, right,
                     elementwiseListOp(*left->asList(), *right->asList(), elemSub));
    } else if (isMatrixLike(left) && isMatrixLike(right)) {
      TermMatrixPtr difference = requireTermMatrix(node, "-", left, left, right);
      subTermMatrices(*difference, *requireTermMatrix(node, "-", right, left, right));
      node->setNmTerm(std::move(difference));
    } else if (isNumber(left) && isMatrixLike(right)) {
      TermMatrixPtr matrix = requireTermMatrix(node, "-", right, left, right);
      for (const TermPtr& cell : matrix->cells()) {
        cell->subtractConstant(left->asNumber());
        cell->scale(-1.0);
      }
      node->setNmTerm(std::move(matrix));
    } else if (isMatrixLike(left) && isNumber(right)) {
      node->setNmTerm(
          shiftedCells(requireTermMatrix(node, "-", left, left, right), -right->asNumber()));
    } else {
      unsupportedPair(node, "-", right, left);
    }
  });
}

// ---------------------------------------------------------------------------
// * / ./ .* and chains of binary operators

void divideValues(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  locateErrors(node, [&] {
    if (isNumber(left) && isNumber(right)) {
      if (right->asNumber() == 0.0)
        node->raise(ErrorKind::ZeroDivisionError, "Error: Division by zero");
      node->setNumber(left->asNumber() / right->asNumber());
    } else if (handOverToTerms(node, left, right)) {
      return;
    } else if (isNdNumber(left) && isNumber(right)) {
      NumericMatrixPtr copy = copyNumericMatrix(*left->asNdNumber());
      for (double& x : copy->data()) x = ieeeQuotient(x, right->asNumber());
      node->setNdNumber(std::move(copy));
    } else if (isList(left) && isNumber(right)) {
      setListOrTerms(node, left, right, listScalarOp(*left->asList(), elemDiv, right->asNumber()));
    } else if (handOverValues(node, left, right)) {
      return;  // lists whose items are terms
    } else if (isList(left) && isList(right)) {
      node->raise(ErrorKind::ArithmeticError,
                  "matrix division is not supported in this version, if you need element-wise "
                  "division, please use operator './'");
    } else {
      node->raise(ErrorKind::ArithmeticError,
                  "tensor division is not defined in this version, if you need element-wise "
                  "division, please use operator './'");
    }
  });
}

namespace {

using BinaryStep = void (*)(const NodePtr& node, const NodePtr& left, const NodePtr& right);

void subStep(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  subValues(node, left, right);
  settleResult(node, left, right);
}

void mulStep(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  if (isNumber(left) && isNumber(right)) {
    node->setNumber(left->asNumber() * right->asNumber());
    return;
  }
  if (handOverToTerms(node, left, right)) return;
  locateErrors(node, [&] {
    if (isList(left) && isList(right)) {
      setListOrTerms(node, left, right, numericMatMul(*left->asList(), *right->asList()));
    } else if (isNumber(left) && isNdNumber(right)) {
      node->setNdNumber(scaledTensor(*right->asNdNumber(), left->asNumber()));
    } else if (isNdNumber(left) && isNumber(right)) {
      node->setNdNumber(scaledTensor(*left->asNdNumber(), right->asNumber()));
    } else if (isNumber(left) && isList(right)) {
      setListOrTerms(node, left, right, listScalarOp(*right->asList(), elemMul, left->asNumber()));
    } else if (isList(left) && isNumber(right)) {
      setListOrTerms(node, left, right, listScalarOp(*left->asList(), elemMul, right->asNumber()));
    } else if (isString(left) && isNumber(right)) {
      node->setString(repeated(node, left->asString(), right->asNumber()));
    } else if (handOverValues(node, left, right)) {
      return;  // lists whose items are terms
    } else {
      TermMatrixPtr product = requireTermMatrix(node, "*", left, left, right);
      multiplyTermMatrices(*product, *requireTermMatrix(node, "*", right, left, right));
      node->setNmTerm(std::move(product));
    }
  });
  settleResult(node, left, right);
}

void edivStep(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  locateErrors(node, [&] {
    if (isNumber(left) && isNumber(right)) {
      node->setNumber(ieeeQuotient(left->asNumber(), right->asNumber()));
    } else if (isList(left) && isNumber(right)) {
      setListOrTerms(node, left, right, listScalarOp(*left->asList(), elemDiv, right->asNumber()));
    } else if (isNumber(left) && isList(right)) {
      setListOrTerms(node, left, right, scalarListOp(*right->asList(), elemDiv, left->asNumber()));
    } else if (isList(left) && isList(right)) {
      setListOrTerms(node, left, right,
                     elementwiseListOp(*left->asList(), *right->asList(), elemDiv));
    } else {
      TermMatrixPtr quotient = requireTermMatrix(node, "./", left, left, right);
      elementwiseDivide(*quotient, *requireTermMatrix(node, "./", right, left, right));
      node->setNmTerm(std::move(quotient));
    }
  });
  settleResult(node, left, right);
}

void emulStep(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  locateErrors(node, [&] {
    if (isNumber(left) && isNumber(right)) {
      node->setNumber(left->asNumber() * right->asNumber());
    } else if (handOverToTerms(node, left, right)) {
      return;
    } else if (isList(left) && isList(right)) {
      setListOrTerms(node, left, right,
                     elementwiseListOp(*left->asList(), *right->asList(), elemMul));
    } else if (isNumber(left) && isList(right)) {
      setListOrTerms(node, left, right, scalarListOp(*right->asList(), elemMul, left->asNumber()));
    } else if (isList(left) && isNumber(right)) {
      setListOrTerms(node, left, right, listScalarOp(*left->asList(), elemMul, right->asNumber()));
    } else if (isString(left) && isNumber(right)) {
      node->setString(repeated(node, left->asString(), right->asNumber()));
    } else if (handOverValues(node, left, right)) {
      return;  // lists whose items are terms
    } else {
      TermMatrixPtr a = toTermMatrix(left);
      TermMatrixPtr b = a ? toTermMatrix(right) : TermMatrixPtr{};
      if (!a || !b) unsupportedPair(node, ".*", left, right);
      elementwiseMultiply(*a, *b);
      node->setNmTerm(std::move(a));
    }
  });
  settleResult(node, left, right);
}

// The step of each binary instruction whose left operand can be a chain of
// further binary nodes; none for any other instruction.
BinaryStep stepOf(Instruction instruction) {
  if (instruction == i_expr_add) return addValues;
  if (instruction == i_expr_sub) return subStep;
  if (instruction == i_expr_mul) return mulStep;
  if (instruction == i_expr_div) return divideValues;
  if (instruction == i_expr_ediv) return edivStep;
  if (instruction == i_expr_emul) return emulStep;
  return nullptr;
}

// The nodes of a chain with their steps, outermost first; chains of ordinary
// length stay on the stack.
struct ChainLevel {
  const NodePtr* node;
  BinaryStep step;
};
using ChainNodes = InlineStack<ChainLevel, 32>;

// The levels of the chain topped by `node`, whose step is `step`.
void collectChain(const NodePtr& node, BinaryStep step, ChainNodes& chain) {
  chain.push({&node, step});
  for (const NodePtr* level = &node;;) {
    const NodePtr& left = (*level)->child(0);
    BinaryStep leftStep = left ? stepOf(left->instruction()) : nullptr;
    if (!leftStep) break;
    chain.push({&left, leftStep});
    level = &left;
  }
}

// The step of level `i` on its operands. A level's partial result is dropped
// once the level above has used it, so a long chain holds one partial
// result, not one per level (a chain of string additions would otherwise
// hold a text of every length).
void stepLevel(const ChainNodes& chain, size_t i, const NodePtr& left, const NodePtr& right) {
  chain[i].step(*chain[i].node, left, right);
  if (i + 1 < chain.size()) left->setVoid();
}

// Levels `from` to 0 in turn, each evaluating its right operand; `left`
// holds the value of the left operand of level `from`. Answers the top node.
const NodePtr& walkChain(const ChainNodes& chain, size_t from, const NodePtr* left) {
  for (size_t i = from + 1; i-- > 0;) {
    const NodePtr& level = *chain[i].node;
    stepLevel(chain, i, *left, level->evalChild(1));
    left = &level;
  }
  return *left;
}

// A long expression such as a + b - c + ... is a left-deep chain of binary
// nodes, each holding the partial result in child 0. The chain is evaluated
// bottom-up in a loop: the innermost left operand first, then each level's
// right operand and step, so the call depth never grows with the length of
// an expression.
const NodePtr& evalBinaryChain(const NodePtr& node, BinaryStep step) {
  const NodePtr& first = node->child(0);
  if (!first || !stepOf(first->instruction())) {
    // One operator: no chain to walk.
    const NodePtr& left = node->evalChild(0);
    step(node, left, node->evalChild(1));
    return node;
  }
  ChainNodes chain;
  collectChain(node, step, chain);
  const size_t innermost = chain.size() - 1;
  return walkChain(chain, innermost, &(*chain[innermost].node)->evalChild(0));
}

}  // namespace

namespace {

// The text of a binding appended to in place, as the running statement
// found it. The note does not hold the binding: one held twice is not
// appended to in place.
struct TextBefore {
  using Object = void;
  std::weak_ptr<CodeNode> held;
  size_t size;
  StmtPtr stmt;
  std::shared_ptr<HIRNode> hir;
  void undo() const noexcept {
    const NodePtr node = held.lock();
    if (!node || !isString(node)) return;
    node->asString().resize(size);
    node->setStmt(stmt);
    node->setHirNode(hir);
  }
};

// Has the journal of the model running `statementPart` cut the binding's
// text back to what it is now.
void noteText(const NodePtr& statementPart, const NodePtr& binding) {
  if (BaseParser* parser = statementPart->parser(); parser && parser->journal())
    parser->journal()->note(
        TextBefore{binding, binding->asString().size(), binding->stmt(), binding->hirNode()});
}

}  // namespace

const NodePtr* evalSumOnto(const NodePtr& sum, const NodePtr& binding) {
  if (!isString(binding) || binding.use_count() != 1) return &evalNode(sum);
  ChainNodes chain;
  collectChain(sum, addValues, chain);
  for (size_t i = 0; i < chain.size(); ++i)
    if (chain[i].step != addValues) return &evalNode(sum);
  enterInstruction(sum);
  const size_t innermost = chain.size() - 1;
  const NodePtr& first = (*chain[innermost].node)->evalChild(0);
  if (first != binding) return &walkChain(chain, innermost, &first);
  // The operands are evaluated in their order while the binding keeps its
  // text, so each of them sees the old one; their texts gather in `tail`.
  std::string tail;
  for (size_t i = innermost + 1; i-- > 0;) {
    const NodePtr& level = *chain[i].node;
    const NodePtr& right = level->evalChild(1);
    if (!isString(right)) {
      // The sum goes on the ordinary way, from the text gathered so far.
      const NodePtr* left = &binding;
      if (i < innermost) {
        left = chain[i + 1].node;
        (*left)->setString(binding->asString() + tail);
      }
      stepLevel(chain, i, *left, right);
      return i == 0 ? &level : &walkChain(chain, i - 1, &level);
    }
    locateErrors(level, [&] {
      checkTextBytes(binding->asString().size() + tail.size() + right->asString().size());
    });
    tail += right->asString();
  }
  if (binding.use_count() != 1) {
    // An operand took hold of the binding: it stays as it is.
    sum->setString(binding->asString() + tail);
    return &sum;
  }
  noteText(sum, binding);
  binding->asString() += tail;
  // What a new binding made from `sum` would carry.
  binding->setStmt(sum->stmt());
  binding->setHirNode(sum->hirNode());
  return nullptr;
}

const NodePtr& i_expr_add(const NodePtr& node) { return evalBinaryChain(node, addValues); }
const NodePtr& i_expr_sub(const NodePtr& node) { return evalBinaryChain(node, subStep); }
const NodePtr& i_expr_mul(const NodePtr& node) { return evalBinaryChain(node, mulStep); }
const NodePtr& i_expr_div(const NodePtr& node) { return evalBinaryChain(node, divideValues); }
const NodePtr& i_expr_ediv(const NodePtr& node) { return evalBinaryChain(node, edivStep); }
const NodePtr& i_expr_emul(const NodePtr& node) { return evalBinaryChain(node, emulStep); }

// ---------------------------------------------------------------------------
// div, mod, ^ and unary minus

const NodePtr& i_expr_intdiv(const NodePtr& node) {
  double divisor = requireNumber(node, 1, "divisor of div");
  if (divisor == 0.0) node->raise(ErrorKind::ZeroDivisionError, "division by zero");
  double dividend = requireNumber(node, 0, "dividend of div");
  node->setNumber(std::trunc(dividend / divisor));
  return node;
}

namespace {

// std::fmod(a, b) for b != 0; whole numbers below 2^53 take the integer
// remainder, which is exact as well and many times faster (32-bit division
// where both fit).
double remainderOf(double a, double b) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  constexpr double kInt32Limit = 2147483648.0;        // 2^31
  if (!(std::fabs(a) < kExactLimit && std::fabs(b) < kExactLimit && a == std::trunc(a) &&
        b == std::trunc(b)))
    return std::fmod(a, b);
  double r = 0;
  if (std::fabs(a) < kInt32Limit && std::fabs(b) < kInt32Limit)
    r = static_cast<double>(static_cast<int32_t>(a) % static_cast<int32_t>(b));
  else
    r = static_cast<double>(static_cast<int64_t>(a) % static_cast<int64_t>(b));
  // The remainder has the dividend's sign, zero included.
  return r == 0 ? std::copysign(0.0, a) : r;
}

}  // namespace

const NodePtr& i_expr_mod(const NodePtr& node) {
  double divisor = requireNumber(node, 1, "divisor of mod");
  if (divisor == 0.0) node->raise(ErrorKind::ArithmeticError, "modulo by zero");
  double dividend = requireNumber(node, 0, "dividend of mod");
  node->setNumber(remainderOf(dividend, divisor));
  return node;
}

const NodePtr& i_expr_pow(const NodePtr& node) {
  const NodePtr& exponentNode = evalChildOf(node, 1, ValueKind::Number, "exponent");
  const double exponent = exponentNode->asNumber();
  const NodePtr& base = node->evalChild(0);
  if (isNumber(base)) {
    node->setNumber(std::pow(base->asNumber(), exponent));
    return node;
  }
  if (handOverToTerms(node, base, exponentNode)) return node;
  locateErrors(node, [&] {
    TermMatrixPtr matrix = toTermMatrix(base);
    NumericMatrixPtr tensor = matrix ? termMatrixToNumericMatrix(*matrix) : NumericMatrixPtr{};
    if (!tensor) {
      if (handOverValues(node, base, exponentNode)) return;
      node->raise(ErrorKind::TypeError,
                  "Error:'^' operator or pow() function with unsupported data type");
    }
    for (double& x : tensor->data()) x = std::pow(x, exponent);
    node->setNdNumber(std::move(tensor));
  });
  return node;
}

const NodePtr& i_expr_neg(const NodePtr& node) {
  const NodePtr& operand = node->evalChild(0);
  if (isNumber(operand)) {
    node->setNumber(-operand->asNumber());
  } else if (handOverToTerms(node, operand)) {
    return node;
  } else if (operand->kind() == ValueKind::NmTerm && operand->asNmTerm()) {
    negateTermMatrix(node, operand);
  } else if (isNdNumber(operand)) {
    node->setNdNumber(scaledTensor(*operand->asNdNumber(), -1.0));
  } else if (!handOverValues(node, operand)) {
    node->raise(ErrorKind::TypeError, "unsupported operand type(s) for -: '{}'",
                operand->kindName(true));
  }
  return node;
}

}  // namespace core
