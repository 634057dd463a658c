// Sums and differences of term expressions: the chain walk of i_term_add and
// i_term_sub and the combiners of one + or - node.
#include <vector>

#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"
#include "values/InlineStack.h"

namespace core {

namespace {

// Chains of more nodes than this have their statement tree released without recursion.
constexpr size_t kLargeChain = 1000;

// Tells the helpers shared by both operators which one they work for; it decides the signs and the
// wording of errors.
enum class Op { Add, Subtract };

// "+" names the left operand first, "-" the right one.
[[noreturn]] void unsupportedOperands(const NodePtr& result, Op op, const NodePtr& left,
                                      const NodePtr& right) {
  if (op == Op::Add)
    result->raise(ErrorKind::TypeError, "unsupported operand type(s) for +: '{}' and '{}'",
                  left->kindName(true), right->kindName(true));
  result->raise(ErrorKind::TypeError, "unsupported operand type(s) for -: '{}' and '{}'",
                right->kindName(true), left->kindName(true));
}

// Raises if the operand has no matrix form, so callers use the result without a null check. The
// left and right operands are there for the message only.
TermMatrixPtr convertOperand(const NodePtr& result, Op op, const NodePtr& operand,
                             const NodePtr& left, const NodePtr& right) {
  TermMatrixPtr matrix;
  locateErrors(result, [&] { matrix = toTermMatrix(operand); });
  if (!matrix) unsupportedOperands(result, op, left, right);
  return matrix;
}

// A monomial standing for a constant matrix in a tensor expression.
NDMonoPtr constantMono(TermMatrixPtr coefficient) {
  // No operand is added to the monomial, so it consists of the coefficient alone.
  auto mono = std::make_shared<NDMono>();
  mono->setCoefficient(std::move(coefficient), true);
  return mono;
}

// Changes the terms in place, as scaleAllCells does. Both are given matrices that came from
// convertOperand, not the matrix an operand node holds.
void shiftCells(TermMatrix& matrix, double c) {
  for (const TermPtr& cell : matrix.cells()) cell->addConstant(c);
}

void scaleAllCells(TermMatrix& matrix, double factor) {
  for (const TermPtr& cell : matrix.cells()) cell->scale(factor);
}

// --- tensor operands -------------------------------------------------------------

// One side a tensor expression: with the third child the result stays a
// tensor expression, otherwise the expression is expanded.
void combineTensorValues(const NodePtr& result, Op op, const NodePtr& left,
                         const NodePtr& right) {
  const bool leftTensor = left->kind() == ValueKind::NdExpr;
  const bool rightTensor = right->kind() == ValueKind::NdExpr;
  if (leftTensor && rightTensor) {
    // The right side is joined to a shallow copy, so the left operand's expression keeps its own
    // list of monomials.
    NDExprPtr sum = NDExpr::shallowCopy(*left->asNdExpr());
    if (op == Op::Add)
      sum->add(*right->asNdExpr());
    else
      sum->subtract(*right->asNdExpr());
    result->setNdExpr(std::move(sum));
    return;
  }
  const NodePtr& tensor = leftTensor ? left : right;
  const NodePtr& other = leftTensor ? right : left;
  TermMatrixPtr converted = convertOperand(result, op, other, left, right);
  if (result->childCount() == 3) {
    result->childName(2);
    NDExprPtr expression;
    if (leftTensor) {
      expression = NDExpr::shallowCopy(*tensor->asNdExpr());
      // The matrix joins as an added monomial below, so for tensor - M the minus sign has to go
      // into its cells.
      if (op == Op::Subtract) scaleAllCells(*converted, -1.0);
    } else {
      // With the tensor on the right, the expression starts empty and takes the tensor with the
      // operator's sign. M - tensor thus becomes -tensor + M, with M unchanged.
      expression = std::make_shared<NDExpr>();
      if (op == Op::Add)
        expression->add(*tensor->asNdExpr());
      else
        expression->subtract(*tensor->asNdExpr());
    }
    expression->addMono(constantMono(std::move(converted)));
    result->setNdExpr(std::move(expression));
    return;
  }
  TermMatrixPtr expanded = expandTensor(result, *tensor->asNdExpr());
  locateErrors(result, [&] {
    // Three of the four cases end as an addition into the expanded tensor; for tensor - M the
    // matrix is negated first, so x - 3 is added up as x + (-3). Only M - tensor needs a real
    // subtraction, with M as the side that takes the result.
    if (op == Op::Add || leftTensor) {
      if (op == Op::Subtract) scaleAllCells(*converted, -1.0);
      addTermMatrices(*expanded, *converted);
      result->setNmTerm(std::move(expanded));
    } else {
      subTermMatrices(*converted, *expanded);
      result->setNmTerm(std::move(converted));
    }
  });
}

// --- terms -----------------------------------------------------------------------

// The copy-on-use marks choose which operand's term the result extends (the
// order of the monomials); a fresh term (see mustCopy) is taken over instead
// of copied.
void addTerms(const NodePtr& result, const NodePtr& left, const NodePtr& right) {
  const TermPtr& a = left->asTerm();
  const TermPtr& b = right->asTerm();
  // With both operands marked, the left term is extended after ownTerm has made it usable. With
  // only the left one marked, the right term is extended by the left, and in the other cases the
  // left term by the right.
  if (left->copyOnUse() && right->copyOnUse()) {
    TermPtr sum = ownTerm(left);
    sum->add(*b, mustCopy(right));
    result->setTerm(std::move(sum));
  } else if (left->copyOnUse()) {
    result->setTerm(b->plusAssign(a, mustCopy(left)));
  } else {
    result->setTerm(a->plusAssign(b, mustCopy(right)));
  }
}

// Picks the term to extend as addTerms does, but if that is the right one, its sign has to be
// turned first: a - b is built as -b + a.
void subtractTerms(const NodePtr& result, const NodePtr& left, const NodePtr& right) {
  const TermPtr& a = left->asTerm();
  const TermPtr& b = right->asTerm();
  if (left->copyOnUse() && right->copyOnUse()) {
    TermPtr difference = ownTerm(left);
    difference->subtract(*b, mustCopy(right));
    result->setTerm(std::move(difference));
  } else if (left->copyOnUse()) {
    // This copies the pointer, not the term, so the scaling changes the right operand's term
    // itself. The branch is reached only when the right operand is not marked copy-on-use. For 5x
    // - 2y, the term 2y turns into -2y and 5x is then added to it.
    TermPtr negated = b;
    negated->scale(-1.0);
    negated->add(*a, mustCopy(left));
    result->setTerm(std::move(negated));
  } else {
    a->subtract(*b, mustCopy(right));
    // The left term was changed in place, and the result node now shares it with the left
    // operand's node.
    result->setTerm(a);
  }
}

// --- term matrices -----------------------------------------------------------------

enum class Side { Term, Number, Matrix };

// Whatever is neither a term nor a number counts as a matrix, even a kind with no matrix form;
// convertOperand refuses that one later.
Side sideOf(const NodePtr& operand) {
  if (operand->kind() == ValueKind::Term) return Side::Term;
  if (operand->kind() == ValueKind::Number) return Side::Number;
  return Side::Matrix;
}

// A term with variables beside a matrix: a term for a one-cell matrix, else
// the term spread over the matrix's cells.
void addTermAndMatrix(const NodePtr& result, const Term& term, TermMatrixPtr matrix) {
  // A term without variables is just a number, so it only shifts the cells and need not be spread.
  if (term.monoCount() == 0) {
    shiftCells(*matrix, term.constant());
    result->setNmTerm(std::move(matrix));
  } else if (matrix->cellCount() == 1) {
    TermPtr sum = term.clone();
    // The false lets the sum take over the cell's monomials instead of copying them; the matrix is
    // not used after this.
    sum->add(*matrix->cells()[0], false);
    result->setTerm(std::move(sum));
  } else {
    TermMatrixPtr spread = broadcastTerm(term, *matrix);
    locateErrors(result, [&] { addTermMatrices(*spread, *matrix); });
    result->setNmTerm(std::move(spread));
  }
}

// Term beside matrix goes to one helper for both orders, since the order does not change a sum;
// there the term's part is the one that gets extended, even if it was written on the right.
void addMatrixValues(const NodePtr& result, const NodePtr& left, const NodePtr& right) {
  const Side a = sideOf(left);
  const Side b = sideOf(right);
  if (a == Side::Term && b == Side::Matrix) {
    addTermAndMatrix(result, *left->asTerm(), convertOperand(result, Op::Add, right, left, right));
  } else if (a == Side::Matrix && b == Side::Term) {
    addTermAndMatrix(result, *right->asTerm(), convertOperand(result, Op::Add, left, left, right));
  } else if (a == Side::Number && b == Side::Matrix) {
    TermMatrixPtr matrix = convertOperand(result, Op::Add, right, left, right);
    shiftCells(*matrix, left->asNumber());
    result->setNmTerm(std::move(matrix));
  } else if (a == Side::Matrix && b == Side::Number) {
    TermMatrixPtr matrix = convertOperand(result, Op::Add, left, left, right);
    shiftCells(*matrix, right->asNumber());
    result->setNmTerm(std::move(matrix));
  } else {
    TermMatrixPtr ma = convertOperand(result, Op::Add, left, left, right);
    TermMatrixPtr mb = convertOperand(result, Op::Add, right, left, right);
    // The left matrix, as converted, takes the sum and becomes the result.
    locateErrors(result, [&] { addTermMatrices(*ma, *mb); });
    result->setNmTerm(std::move(ma));
  }
}

// Order matters for a difference, so each pairing has its own branch. Most leave a matrix in the
// local variable for the shared last line. A term with variables beside a one-cell matrix sets a
// term instead and returns from the lambda, which skips that line.
void subtractMatrixValues(const NodePtr& result, const NodePtr& left, const NodePtr& right) {
  const Side a = sideOf(left);
  const Side b = sideOf(right);
  TermMatrixPtr difference;
  locateErrors(result, [&] {
    if (a == Side::Term && b == Side::Matrix) {
      const Term& term = *left->asTerm();
      TermMatrixPtr mb = convertOperand(result, Op::Subtract, right, left, right);
      if (term.monoCount() == 0) {
        // A constant minus a matrix is more than a shift, as the sign of each cell turns too;
        // shiftCells would give the matrix plus the constant.
        difference = shiftTermMatrix(*mb, term.constant());
      } else if (mb->cellCount() == 1) {
        result->setTerm(left->asTerm()->minus(mb->cells()[0]));
        return;
      } else {
        difference = subtractTermMatrices(*broadcastTerm(term, *mb), *mb);
      }
    } else if (a == Side::Matrix && b == Side::Term) {
      const Term& term = *right->asTerm();
      TermMatrixPtr ma = convertOperand(result, Op::Subtract, left, left, right);
      if (term.monoCount() == 0) {
        // Here the constant is the one subtracted, so adding its negative is enough: the cells x
        // and 2 minus 5 become x - 5 and -3.
        shiftCells(*ma, -term.constant());
        difference = std::move(ma);
      } else if (ma->cellCount() == 1) {
        result->setTerm(ma->cells()[0]->minus(right->asTerm()));
        return;
      } else {
        // The term is spread on the side where it was written, so the subtraction keeps its
        // direction.
        difference = subtractTermMatrices(*ma, *broadcastTerm(term, *ma));
      }
    } else if (a == Side::Number && b == Side::Matrix) {
      difference = shiftTermMatrix(*convertOperand(result, Op::Subtract, right, left, right),
                                   left->asNumber());
    } else if (a == Side::Matrix && b == Side::Number) {
      difference = convertOperand(result, Op::Subtract, left, left, right);
      shiftCells(*difference, -right->asNumber());
    } else {
      difference = convertOperand(result, Op::Subtract, left, left, right);
      subTermMatrices(*difference, *convertOperand(result, Op::Subtract, right, left, right));
    }
    result->setNmTerm(std::move(difference));
  });
}

// The nodes a chain walk has still to combine, newest last.
using PendingSteps = InlineStack<const NodePtr*, 16>;

// The instruction's own node and the + and - nodes down its left spine, as
// pointers into their parents' child lists.
const NodePtr& walkChain(const NodePtr& node) {
  // Walks down the left spine first and combines on the way back up, so a long sum does not
  // recurse once per operator. For a + b - c the own node is the minus and its child 0 the plus:
  // both are pushed, a is evaluated, the plus comes off first and gives a + b, then the minus
  // takes c away.
  PendingSteps pending;
  pending.push(&node);
  for (const NodePtr* current = &node;;) {
    const NodePtr& next = (*current)->child(0);
    // Only child 0 is followed. In a + (b - c) the inner node is a right operand, so it is
    // evaluated below as a chain of its own.
    if (next->instruction() != i_term_add && next->instruction() != i_term_sub) break;
    pending.push(&next);
    current = &next;
  }
  // The count includes the instruction's own node, so the mark is set from 1001 nodes on. A node
  // may have no parser, and the mark is then left out.
  if (pending.size() > kLargeChain && node->parser()) node->parser()->markLargeTree(true);

  // `left` points at the slot of the node holding the running value.
  const NodePtr* left = &evalNode((*pending.back())->child(0));
  while (!pending.empty()) {
    const NodePtr& step = *pending.pop();
    // Each right operand is evaluated only when its step is due, after all steps to its left are
    // combined, which keeps evaluation in written order.
    const NodePtr& right = step->evalChild(1);
    if (step->instruction() == i_term_add)
      addTermValues(step, *left, right);
    else
      subtractTermValues(step, *left, right);
    // The step now holds the running value and is the left operand of its parent. The last step
    // popped is the instruction's own node, so the final value already sits in the node returned.
    left = &step;
  }
  return node;
}

}  // namespace

void addTermValues(const NodePtr& result, const NodePtr& left, const NodePtr& right) {
  const ValueKind a = left->kind();
  const ValueKind b = right->kind();
  // Tensor expressions are tested first, so the later branches deal only with terms, numbers and
  // matrix-like values.
  if (a == ValueKind::NdExpr || b == ValueKind::NdExpr) {
    combineTensorValues(result, Op::Add, left, right);
  } else if (a == ValueKind::Term && b == ValueKind::Number) {
    // The constant is added to the term in place, hence ownTerm: a stored operand must not change
    // with the sum.
    TermPtr term = ownTerm(left);
    term->addConstant(right->asNumber());
    result->setTerm(std::move(term));
  } else if (a == ValueKind::Number && b == ValueKind::Term) {
    TermPtr term = ownTerm(right);
    term->addConstant(left->asNumber());
    result->setTerm(std::move(term));
  } else if (a == ValueKind::Term && b == ValueKind::Term) {
    addTerms(result, left, right);
  } else {
    addMatrixValues(result, left, right);
  }
}

void subtractTermValues(const NodePtr& result, const NodePtr& left, const NodePtr& right) {
  const ValueKind a = left->kind();
  const ValueKind b = right->kind();
  if (a == ValueKind::NdExpr || b == ValueKind::NdExpr) {
    combineTensorValues(result, Op::Subtract, left, right);
  } else if (a == ValueKind::Term && b == ValueKind::Number) {
    TermPtr term = ownTerm(left);
    term->subtractConstant(right->asNumber());
    result->setTerm(std::move(term));
  } else if (a == ValueKind::Number && b == ValueKind::Term) {
    TermPtr term = ownTerm(right);
    // The sign is turned before the number is added: 5 - (x + 2) goes from -x - 2 to -x + 3. The
    // other way round, the 5 would be negated as well, giving -x - 7.
    term->scale(-1.0);
    term->addConstant(left->asNumber());
    result->setTerm(std::move(term));
  } else if (a == ValueKind::Term && b == ValueKind::Term) {
    subtractTerms(result, left, right);
  } else {
    subtractMatrixValues(result, left, right);
  }
}

// Both instructions run the same walk, as each step looks up its own operator; a chain can
// therefore mix + and - freely.
const NodePtr& i_term_add(const NodePtr& node) { return walkChain(node); }
const NodePtr& i_term_sub(const NodePtr& node) { return walkChain(node); }

}  // namespace core
