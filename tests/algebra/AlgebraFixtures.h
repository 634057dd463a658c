// Small builders shared by the algebra tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "algebra/Term.h"
#include "algebra/Var.h"
#include "interp/Bound.h"

namespace qarn_test {

// Builds a variable outside any model. With the default arguments both bounds are infinite values
// wrapped as finite bounds.
inline core::VarPtr makeVar(const std::string& name, double lower = -core::kInfinity,
                            double upper = core::kInfinity, int32_t varClass = core::kContinuous) {
  auto var = std::make_shared<core::Var>(name);
  var->setVarClass(varClass);
  var->tightenLowerBound(core::Bound::finite(lower), true);
  var->tightenUpperBound(core::Bound::finite(upper), true);
  return var;
}

// A coefficient times its factors; a variable listed twice is squared, so {2, {x, y, x}} is
// 2*x*x*y. The type picks another form, such as kExp for e^(x).
struct Summand {
  double coef;
  std::vector<core::VarPtr> factors;
  int32_t type = core::kProduct;
};

// constant + sum of the summands, in order.
inline core::TermPtr makeTerm(std::initializer_list<Summand> summands, double constant = 0) {
  auto term = std::make_shared<core::Term>();
  term->setConstant(constant);
  // Repeated variables are passed on one by one, so tests of merging see each summand as written.
  for (const Summand& s : summands) term->addProduct(s.factors, s.coef, s.type);
  return term;
}

// An auxiliary variable defined by `definition`.
inline core::VarPtr makeAux(const std::string& name, core::TermPtr definition) {
  auto var = std::make_shared<core::Var>(name);
  var->setVarClass(core::kAuxiliary);
  var->setDefinition(std::move(definition));
  return var;
}

}  // namespace qarn_test
