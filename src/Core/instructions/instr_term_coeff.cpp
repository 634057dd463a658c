// Coefficients, negation, sums over index sets and the conversion of
// constants in term expressions: i_term_coeff, i_term_neg, i_term_sum and
// i_term_expr.
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "instructions/IndexIteration.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/ControlInstructions.h"
#include "interp/TermMatrixOps.h"

namespace core {

namespace {

TermMatrixPtr convert(const NodePtr& node, const NodePtr& operand) {
  TermMatrixPtr matrix;
  locateErrors(node, [&] { matrix = toTermMatrix(operand); });
  return matrix;
}

[[noreturn]] void unsupportedCoefficient(const NodePtr& node, const NodePtr& left,
                                         const NodePtr& right) {
  node->raise(ErrorKind::TypeError, "unsupported operand type(s) for coeff: '{}' and '{}'",
              left->kindName(true), right->kindName(true));
}

void scaleCells(TermMatrix& matrix, double factor) {
  for (const TermPtr& cell : matrix.cells()) cell->scale(factor);
}

// A tensor expression times a constant matrix: one monomial over an
// auxiliary variable standing for the expression, the coefficient on the
// constant's side.
void scaleTensor(const NodePtr& node, const NodePtr& tensor, const NodePtr& other, bool tensorLeft,
                 const NodePtr& left, const NodePtr& right) {
  // The side name of the three-child form is not used.
  if (node->childCount() > 2) node->childName(2);
  TermMatrixPtr coefficient = convert(node, other);
  if (!coefficient) unsupportedCoefficient(node, left, right);
  NDVarPtr var = makeTensorAuxVar(node, tensor->asNdExpr());
  auto mono = std::make_shared<NDMono>();
  mono->setCoefficient(std::move(coefficient), !tensorLeft);
  mono->addOperand(var);
  auto expression = std::make_shared<NDExpr>();
  expression->addMono(mono);
  node->setNdExpr(std::move(expression));
}

}  // namespace

void scaleTermValues(const NodePtr& node, const NodePtr& left, const NodePtr& right) {
  const ValueKind a = left->kind();
  const ValueKind b = right->kind();
  if (a == ValueKind::NdExpr && b == ValueKind::NdExpr) {
    node->setNdExpr(tensorProduct(node, left->asNdExpr(), right->asNdExpr()));
  } else if (a == ValueKind::NdExpr) {
    scaleTensor(node, left, right, true, left, right);
  } else if (b == ValueKind::NdExpr) {
    scaleTensor(node, right, left, false, left, right);
  } else if (a == ValueKind::Term && b == ValueKind::Number) {
    scaleTermValue(node, left, right);
  } else if (a == ValueKind::Number && b == ValueKind::Term) {
    scaleTermValue(node, right, left);
  } else {
    TermMatrixPtr ma = convert(node, left);
    TermMatrixPtr mb = convert(node, right);
    if (!ma || !mb) unsupportedCoefficient(node, left, right);
    if (a == ValueKind::Number) {
      scaleCells(*mb, left->asNumber());
      node->setNmTerm(std::move(mb));
    } else if (b == ValueKind::Number) {
      scaleCells(*ma, right->asNumber());
      node->setNmTerm(std::move(ma));
    } else {
      multiplyTermShapes(node, *ma, *mb);
    }
  }
}

const NodePtr& i_term_coeff(const NodePtr& node) {
  // The result of the previous run goes first, so that an operand's term
  // that nothing else holds any more can be refilled in place.
  if (node->kind() == ValueKind::Term) node->setUninitialized();
  const NodePtr& left = node->evalChild(0);
  scaleTermValues(node, left, node->evalChild(1));
  return node;
}

void negateTermValue(const NodePtr& node, const NodePtr& operand) {
  switch (operand->kind()) {
    case ValueKind::NdExpr: {
      auto negated = std::make_shared<NDExpr>();
      negated->subtract(*operand->asNdExpr());
      node->setNdExpr(std::move(negated));
      break;
    }
    case ValueKind::Term: {
      TermPtr term = ownTerm(operand);
      term->scale(-1.0);
      node->setTerm(std::move(term));
      break;
    }
    case ValueKind::Number:
      node->setNumber(-operand->asNumber());
      break;
    default: {
      TermMatrixPtr matrix = convert(node, operand);
      if (!matrix)
        node->raise(ErrorKind::TypeError, "unsupported operand type for unary -: '{}'",
                    operand->kindName(true));
      scaleCells(*matrix, -1.0);
      node->setNmTerm(std::move(matrix));
    }
  }
}

const NodePtr& i_term_neg(const NodePtr& node) {
  negateTermValue(node, node->evalChild(0));
  return node;
}

const NodePtr& i_term_sum(const NodePtr& node) {
  IdxSetPtr idx = requireIdxSet(node, 0, "index set of sum");
  TermPtr sum = makeTerm();
  checkFixedIndexTuple(node->child(0), idx->pattern);
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    const NodePtr& body = evalChildOf(node, 1, ValueKind::Term, "body of sum");
    // A temporary body term is spliced in; a stored one is copied.
    sum->add(*body->asTerm(), mustCopy(body));
    return true;
  });
  node->setTerm(std::move(sum));
  return node;
}

const NodePtr& i_term_expr(const NodePtr& node) {
  const NodePtr& operand = node->evalChild(0);
  switch (operand->kind()) {
    // A constant expression that came out over variables (see TermHandover.h)
    // stands as it is, as an expression over variables would.
    case ValueKind::Term:
    case ValueKind::NdExpr:
      return operand;
    case ValueKind::Number: {
      TermPtr term = makeTerm();
      term->setConstant(operand->asNumber());
      node->setTerm(std::move(term));
      break;
    }
    case ValueKind::List:
    case ValueKind::NdNumber:
    case ValueKind::NmTerm: {
      TermMatrixPtr matrix = convert(node, operand);
      if (!matrix) node->raise(ErrorKind::TypeError, "unsupported operand type: '{}'", operand->kindName(true));
      node->setNmTerm(std::move(matrix));
      break;
    }
    default:
      node->raise(ErrorKind::TypeError, "unsupported operand type: '{}'", operand->kindName(true));
  }
  return node;
}

}  // namespace core
