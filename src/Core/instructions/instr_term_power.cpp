// i_term_power: a term, term matrix or matrix-like value raised to a number.
#include <string>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermEvaluator.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/InstrSupport.h"
#include "instructions/PowerAux.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// Adds an unbounded auxiliary variable that only its definition ties down. Both prefixes draw on
// one counter that moves on with each name: from 4, a base and its power become @@_t_pow_4 and
// @@_r_pow_5.
VarPtr powerAux(FlatModel& model, const char* prefix, TermPtr definition) {
  const std::string name = prefix + std::to_string(model.powerAuxCounter());
  model.advancePowerAuxCounter();
  VarPtr var =
      model.addVariable(name, kAuxiliary, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  var->setDefinition(std::move(definition));
  return var;
}

}  // namespace

// The power is built in up to two steps, and the returned term refers only to the last auxiliary.
// For (x + y)^3, one auxiliary a is defined as x + y, a second one b as a^3, and the result is b.
TermPtr makePowerAux(BaseParser& parser, const TermPtr& t, double x) {
  TermPtr value = makeEmptyTerm();
  if (x == 0) {
    // Exponent 0 gives 1 for every base, also for 0, and adds nothing to the model.
    value->setConstant(1);
    return value;
  }
  // The base itself: a power monomial of exponent 1 has no derivative at 0.
  if (x == 1) return t->clone();
  FlatModel& model = *parser.model();
  TermPtr power = makeEmptyTerm();
  // A lone variable can be the factor itself, so x^3 needs just the auxiliary for the result.
  if (t->isSingleVar()) {
    power->addProduct(t->monos()[0]->factor(0), x, kPower);
  } else {
    power->addProduct(powerAux(model, "@@_t_pow_", t), x, kPower);
  }
  value->addProduct(powerAux(model, "@@_r_pow_", std::move(power)), 1.0, kProduct);
  return value;
}

TermMatrixPtr makePowerAuxMatrix(BaseParser& parser, const TermMatrix& m, double x) {
  TermMatrixPtr result = TermMatrix::emptyLike(m);
  for (size_t i = 0; i < m.cells().size(); ++i) {
    checkStatementInterrupt();
    result->cells()[i] = makePowerAux(parser, m.cells()[i], x);
  }
  return result;
}

void raiseTermValue(const NodePtr& node, const NodePtr& base, double exponent) {
  BaseParser& parser = *node->parser();
  if (base->kind() == ValueKind::Term) {
    // A base without variables is evaluated at once, which keeps auxiliaries out of the model.
    if (const Term& t = *base->asTerm(); t.monoCount() == 0) {
      node->setTerm(constantTerm(monoValue(kPower, exponent, t.constant())));
      return;
    }
    TermPtr power;
    locateErrors(node, [&] { power = makePowerAux(parser, base->asTerm(), exponent); });
    node->setTerm(std::move(power));
    return;
  }
  TermMatrixPtr matrix;
  if (base->kind() == ValueKind::NmTerm) {
    // The operand's own matrix will do, as makePowerAuxMatrix only reads it and writes to a new
    // one.
    matrix = base->asNmTerm();
  } else {
    locateErrors(node, [&] { matrix = toTermMatrix(base); });
  }
  if (!matrix)
    node->raise(ErrorKind::TypeError,
                "unsupported operand type(s) for '^' operator or pow() function : '{}'",
                base->kindName(true));
  TermMatrixPtr powers;
  locateErrors(node, [&] { powers = makePowerAuxMatrix(parser, *matrix, exponent); });
  node->setNmTerm(std::move(powers));
}

const NodePtr& i_term_power(const NodePtr& node) {
  // The exponent is child 1 but is read first, so an unfit exponent raises before the base is
  // evaluated.
  const double exponent = requireNumber(node, 1, "exponent of a power");
  raiseTermValue(node, node->evalChild(0), exponent);
  return node;
}

}  // namespace core
