// core::TermEvaluator: the values of terms, row bodies and objectives at the
// variables' current values, nonlinear parts included.
//
//   double body = TermEvaluator::body(cons.row(), cons.quadratics(), cons.nonlinear().get());
//   TermEvaluator values;
//   double t = values.value(*definition);
//
// An auxiliary variable stands for its definition, which is evaluated once
// per evaluator however often it occurs, with an explicit stack so that long
// chains of definitions cannot exhaust the call stack. Outside a function's
// domain the value is what the arithmetic gives (NaN, an infinity); a
// definition that leads back to itself raises ValueError.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Forward.h"
#include "algebra/NewestFirst.h"
#include "algebra/Nonzero.h"
#include "algebra/QuadEntry.h"
#include "algebra/Var.h"
#include "values/Numbers.h"

namespace core {

// The value of a monomial of `type` and coefficient `coef` whose factors
// multiply to `product`.
double monoValue(int32_t type, double coef, double product);

class TermEvaluator {
 public:
  // An auxiliary variable's value is its definition's.
  double value(const Var& var) {
    return var.isAuxiliary() && var.definition() ? defined(var) : var.value();
  }
  // The constant plus every monomial.
  double value(const Term& term);
  // Quadratic entries, row and nonlinear part (may be null), summed; an
  // auxiliary variable met in several of them is evaluated once.
  template <typename Entry>
  static double body(RowList<Entry> row, const NewestFirst<QuadEntry>& quadratics,
                     const Term* nonlinear);

 private:
  struct Settled {
    double value = 0;
    bool done = false;  // false while the definition's variables are settled
  };

  double defined(const Var& var);
  // Evaluates the definitions `root` reaches, innermost first.
  void settle(const Var& root);
  double mono(const Mono& mono);

  // The auxiliary variables met, by the evaluation of their definitions.
  std::unordered_map<const Var*, Settled> settled_;
  std::vector<std::pair<const Var*, bool>> stack_;
};

template <typename Entry>
double TermEvaluator::body(RowList<Entry> row, const NewestFirst<QuadEntry>& quadratics,
                           const Term* nonlinear) {
  // The plain variables first, in a loop that calls nothing; most rows end there.
  double sum = 0;
  bool auxiliary = false;
  for (const Entry& e : row) {
    auxiliary |= e.var->isAuxiliary();
    sum += e.var->isAuxiliary() ? 0.0 : e.coef * e.var->value();
  }
  if (!auxiliary && quadratics.empty() && !nonlinear) return dropNanSign(sum);
  TermEvaluator values;
  if (auxiliary)
    for (const Entry& e : row)
      if (e.var->isAuxiliary()) sum += e.coef * values.value(*e.var);
  for (const QuadEntry& q : quadratics)
    sum += q.coef * values.value(*q.first) * values.value(*q.second);
  if (nonlinear) sum += values.value(*nonlinear);
  return dropNanSign(sum);
}

}  // namespace core
