// What the term instructions share: taking an operand's term under the
// copy-on-use rule, the combiners of sums and differences, and the matrix
// operations of term sums and products. Node arguments are evaluated nodes;
// errors are raised located at the result node.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Forward.h"
#include "algebra/ParamBase.h"

namespace core {

// Whether the operand's term must be copied before it is changed: the node
// is copy-on-use (it stores a value for later use), unless its term is made
// anew by each run (a variable entry referenced through an index). No name
// holds such a term: an assignment binds a holder of its own (see
// CodeNode::createHolder), which is always copied.
bool mustCopy(const NodePtr& operand);
// The operand's term ready to be changed: a deep copy when it must be
// copied, else the node's own term.
TermPtr ownTerm(const NodePtr& operand);

// A term of `value` alone: what an operation on terms without variables
// gives (their variables were solved after the statement was parsed).
TermPtr constantTerm(double value);

// A tensor variable defined by `expression`, marked auxiliary and entered in
// the tensor model under the next "QARN_TENSOR_GRAPH_AUX_VAR_" name.
NDVarPtr makeTensorAuxVar(const NodePtr& node, const NDExprPtr& expression);
// Operation `op` on a tensor expression: one monomial of that operation over
// a tensor auxiliary variable defined by `operand`, with the coefficient when
// one is given.
NDExprPtr tensorOperation(const NodePtr& node, const NDExprPtr& operand, int32_t op,
                          const TermMatrixPtr& coefficient = nullptr);
// The product of two tensor expressions: two tensor auxiliary variables, the
// left one first, as the operands of one monomial without coefficient.
NDExprPtr tensorProduct(const NodePtr& node, const NDExprPtr& left, const NDExprPtr& right);
// The expansion of a tensor expression into a term matrix; ValueError when
// its variables have no scalar elements yet.
TermMatrixPtr expandTensor(const NodePtr& node, const NDExpr& expression);
// The term matrix an operand stands for: a term matrix's own, or one made
// of a list (a matrix literal) with its errors located at `node`; null for
// any other operand.
TermMatrixPtr termMatrixOperand(const NodePtr& node, const NodePtr& operand);

// --- the term operations on evaluated operands -----------------------------------
// What the term instructions make of their evaluated operands, into
// `result`. Number instructions whose operands came out over variables use
// them too (TermHandover.h).

// left + right and left - right: terms in place where the operands allow it,
// term matrices cell by cell, tensor expressions as expressions (result with
// three children) or expanded.
void addTermValues(const NodePtr& result, const NodePtr& left, const NodePtr& right);
void subtractTermValues(const NodePtr& result, const NodePtr& left, const NodePtr& right);
// left * right, one of them a coefficient without variables (i_term_coeff).
void scaleTermValues(const NodePtr& result, const NodePtr& left, const NodePtr& right);
// left * right, both over variables (i_term_mul).
void multiplyTermValues(const NodePtr& result, const NodePtr& left, const NodePtr& right);
// left .* right (i_term_emul).
void multiplyTermValuesElementwise(const NodePtr& result, const NodePtr& left,
                                   const NodePtr& right);
// numerator / denominator of two terms (i_term_div) and of a number by a
// term (i_term_frac); TypeError naming the operand of another kind.
void divideTermValues(const NodePtr& result, const NodePtr& numerator,
                      const NodePtr& denominator);
void divideNumberByTermValue(const NodePtr& result, const NodePtr& numerator,
                             const NodePtr& denominator);
// -operand (i_term_neg).
void negateTermValue(const NodePtr& result, const NodePtr& operand);
// base ^ exponent (i_term_power).
void raiseTermValue(const NodePtr& result, const NodePtr& base, double exponent);
// operand' (i_term_transpose).
void transposeTermValue(const NodePtr& result, const NodePtr& operand);
// sum(operand): a copy of a term, or the sum of a term matrix's cells
// (i_term_coerce); any other operand leaves `result` as it was.
void sumTermValue(const NodePtr& result, const NodePtr& operand);
// The maths function `name` of a term, term matrix or tensor expression
// (i_vexpr_fun); `second` is the parameter of a function that takes one.
void applyFunctionToValue(const NodePtr& result, std::string_view name, const NodePtr& operand,
                          std::optional<double> second);
// The maths function of monomial code `code` (kAbs, kSqrt, ...) of the term
// x, which it takes over: a constant term for a constant x, else the two
// auxiliaries i_vexpr_fun makes, named after `base`.
TermPtr applyCodeToTerm(BaseParser& parser, const std::string& base, int32_t code, TermPtr x);
// norm1(operand) and norm2(operand) over the cells of a term (one cell), a
// term matrix (a matrix literal's too) or a tensor expression: the sum of
// abs() of the cells, and sqrt() of the sum of their squares (^2); over cells
// without variables the number the norm of numbers gives, as a term
// (i_term_coerce_c, i_term_coerce_b). TypeError naming the function for an
// operand of another kind.
void norm1TermValue(const NodePtr& result, const NodePtr& operand);
void norm2TermValue(const NodePtr& result, const NodePtr& operand);

// A new matrix a - b, cell by cell; ShapeError "terms involved in matrix
// subtraction must have same shape" unless the dimensions are equal.
TermMatrixPtr subtractTermMatrices(const TermMatrix& a, const TermMatrix& b);
// A new matrix whose cell i is c - m[i].
TermMatrixPtr shiftTermMatrix(const TermMatrix& m, double c);
// A new matrix of m's dimensions whose every cell is a deep copy of t.
TermMatrixPtr broadcastTerm(const Term& t, const TermMatrix& m);

// The operand's term (under the copy-on-use rule) times the number, into
// `result`; returns `result`.
NodePtr scaleTermValue(const NodePtr& result, const NodePtr& termNode, const NodePtr& numberNode);
// A new matrix of a's dimensions whose cell i is a[i] * b[i]; a and b have
// equal dimensions.
TermMatrixPtr multiplyTermCells(const TermMatrix& a, const TermMatrix& b);
// The matrix product of two matrices of one or two dimensions (one
// dimension: a row) into `result` as an r x c nmterm; located ShapeError for
// other dimension counts and for unequal inner extents.
void multiplyTermShapes(const NodePtr& result, const TermMatrix& a, const TermMatrix& b);

}  // namespace core
