// i_vexpr_fun: a maths function applied to a variable expression. A term
// gives two defined auxiliaries per application, "_t" (the operand) and
// "_r" (the function of "_t"), and the value factor * "_r"; a term matrix
// gets them cell by cell (pow, of exponent 1, is its operand and makes
// none); a tensor expression one tensor auxiliary under a monomial of the
// tensor code.
#include <optional>
#include <string>
#include <string_view>

#include "algebra/AuxVariable.h"
#include "algebra/FlatModel.h"
#include "algebra/NDExpr.h"
#include "algebra/Term.h"
#include "algebra/TermEvaluator.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/FunctionCodes.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

constexpr double kInverseLn2 = 1.4426950408889634;

// What one application makes of its operand t: "_t" is defined as t plus the
// addend, "_r" as the monomial (code, parameter) of "_t", and the value is
// factor * "_r".
struct Application {
  int32_t code = 0;
  double parameter = 1;
  double addend = 0;
  double factor = 1;
};

bool takesParameter(int32_t code) {
  return code == kAtan2 || code == kPower || code == kSignedPower;
}

// log2 and logb are a multiple of ln, log1p is ln of the operand plus 1.
Application applicationOf(int32_t code, std::optional<double> second) {
  Application a;
  a.code = code;
  if (second && takesParameter(code)) {
    a.parameter = *second;
  } else if (code == kLog1p) {
    a.code = kLn;
    a.addend = 1;
  } else if (code == kLog2) {
    a.code = kLn;
    a.factor = kInverseLn2;
  }
  return a;
}

// The monomial code of the function `name`; TypeError when terms do not take it.
int32_t termCodeOf(const NodePtr& node, std::string_view name) {
  const int32_t code = termFunctionCode(name);
  if (code == 0)
    node->raise(ErrorKind::TypeError,
                "Input arguments of function \"{}\" should be constant expression.", name);
  return code;
}

// "_t" defined as the operand x (changed in place by the addend), "_r" as the
// function of "_t"; answers factor * "_r". A power of exponent 1 is x itself,
// as for "^": its power monomial would have no derivative at 0.
TermPtr applyToScalar(FlatModel& model, const std::string& base, const Application& a, TermPtr x) {
  if (a.code == kPower && a.parameter == 1) return x;
  if (a.addend != 0) x->addConstant(a.addend);
  VarPtr t = makeDefinedAuxVariable(model, base, "_t", std::move(x));
  TermPtr f = makeEmptyTerm();
  f->addProduct(t, a.parameter, a.code);
  VarPtr r = makeDefinedAuxVariable(model, base, "_r", std::move(f));
  TermPtr value = makeEmptyTerm();
  value->addProduct(r, a.factor, kProduct);
  return value;
}

// The application to a term: a constant term for a constant x.
TermPtr applyToTerm(BaseParser& parser, const std::string& base, const Application& a, TermPtr x) {
  if (x->monoCount() == 0)
    return constantTerm(a.factor * monoValue(a.code, a.parameter, x->constant() + a.addend));
  return applyToScalar(*parser.model(), base, a, std::move(x));
}

void applyFunctionToTerm(const NodePtr& node, std::string_view name, const NodePtr& operand,
                         std::optional<double> second) {
  const Application a = applicationOf(termCodeOf(node, name), second);
  BaseParser& parser = *node->parser();
  node->setTerm(applyToTerm(parser, parser.currentName(), a, ownTerm(operand)));
}

// Cell i's auxiliaries take the base followed by i.
void applyFunctionToNmTerm(const NodePtr& node, std::string_view name, const NodePtr& operand,
                           std::optional<double> second) {
  const Application a = applicationOf(termCodeOf(node, name), second);
  BaseParser& parser = *node->parser();
  const std::string base = parser.currentName();
  const TermMatrix& source = *operand->asNmTerm();
  TermMatrixPtr result = TermMatrix::emptyLike(source);
  for (size_t i = 0; i < source.cells().size(); ++i) {
    checkStatementInterrupt();
    result->cells()[i] =
        applyToScalar(*parser.model(), base + std::to_string(i), a, source.cells()[i]->clone());
  }
  node->setNmTerm(std::move(result));
}

void applyFunctionToNdExpr(const NodePtr& node, std::string_view name,
                           const NDExprPtr& expression) {
  const int32_t code = ndFunctionCode(name);
  if (code == 0) node->raise(ErrorKind::TypeError, "Function \"{}\"  is not supported.", name);
  node->setNdExpr(tensorOperation(node, expression, code));
}

}  // namespace

TermPtr applyCodeToTerm(BaseParser& parser, const std::string& base, int32_t code, TermPtr x) {
  return applyToTerm(parser, base, applicationOf(code, std::nullopt), std::move(x));
}

void applyFunctionToValue(const NodePtr& node, std::string_view name, const NodePtr& operand,
                          std::optional<double> second) {
  switch (operand->kind()) {
    case ValueKind::Term:
      applyFunctionToTerm(node, name, operand, second);
      break;
    case ValueKind::NmTerm:
      applyFunctionToNmTerm(node, name, operand, second);
      break;
    case ValueKind::NdExpr:
      applyFunctionToNdExpr(node, name, operand->asNdExpr());
      break;
    default:
      node->raise(ErrorKind::TypeError, "unsupported operand type for function \"{}\": '{}'", name,
                  operand->kindName(true));
  }
}

const NodePtr& i_vexpr_fun(const NodePtr& node) {
  NodePtr operand = node->evalChild(1);
  std::optional<double> second;
  if (node->childCount() >= 3) second = node->childNumber(2);
  const NodePtr& function = node->child(0);
  applyFunctionToValue(node, function->kind() == ValueKind::Name ? function->asName() : "",
                       operand, second);
  return node;
}

}  // namespace core
