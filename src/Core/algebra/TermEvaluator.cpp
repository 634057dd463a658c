// Values of terms and monomials at the variables' current values, auxiliary
// variables through their definitions.
#include "algebra/TermEvaluator.h"

#include <cmath>
#include <limits>

#include "algebra/Mono.h"
#include "algebra/Term.h"
#include "values/Exception.h"

namespace core {

namespace {

// A one-operand function of the monomial's product; NaN for a type that
// stands for no function.
double functionValue(int32_t type, double x) {
  switch (type) {
    case kExp:
      return std::exp(x);
    case kSqrt:
      return std::sqrt(x);
    case kLog10:
      return std::log10(x);
    case kLn:
      return std::log(x);
    case kSin:
      return std::sin(x);
    case kCos:
      return std::cos(x);
    case kTan:
      return std::tan(x);
    case kAsin:
      return std::asin(x);
    case kAcos:
      return std::acos(x);
    case kAtan:
      return std::atan(x);
    case kSinh:
      return std::sinh(x);
    case kCosh:
      return std::cosh(x);
    case kTanh:
      return std::tanh(x);
    case kAsinh:
      return std::asinh(x);
    case kAcosh:
      return std::acosh(x);
    case kAtanh:
      return std::atanh(x);
    case kAbs:
      return std::fabs(x);
    case kSign:
      return signOf(x);
    case kLog2:
      return std::log2(x);
    case kLog1p:
      return std::log1p(x);
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace

double TermEvaluator::value(const Term& term) {
  double sum = term.constant();
  for (const MonoPtr& m : term.monos()) sum += mono(*m);
  return sum;
}

double TermEvaluator::defined(const Var& var) {
  settle(var);
  return settled_.find(&var)->second.value;
}

// Depth first: a variable is evaluated once every auxiliary variable of its
// definition is, so that evaluating it finds them all settled. The flag of a
// stack entry tells that its definition's variables are on the stack above
// it; a variable expanded and not yet done is on the path to the top.
void TermEvaluator::settle(const Var& root) {
  if (settled_.count(&root)) return;
  stack_.assign(1, {&root, false});
  while (!stack_.empty()) {
    const auto [var, expanded] = stack_.back();
    const Term& definition = *var->definition();
    if (expanded) {
      settled_[var] = {value(definition), true};
      stack_.pop_back();
      continue;
    }
    if (settled_.count(var)) {  // settled since it was put on the stack
      stack_.pop_back();
      continue;
    }
    stack_.back().second = true;
    settled_.emplace(var, Settled{});
    for (const MonoPtr& m : definition.monos())
      for (const VarPtr& factor : m->factors()) {
        if (!factor->isAuxiliary() || !factor->definition()) continue;
        const auto found = settled_.find(factor.get());
        if (found == settled_.end()) {
          stack_.emplace_back(factor.get(), false);
        } else if (!found->second.done) {
          stack_.clear();
          settled_.clear();  // the evaluator stays usable
          raise(ErrorKind::ValueError,
                "the definition of auxiliary variable '{}' leads back to itself", factor->name());
        }
      }
  }
}

// The coefficient multiplies the product or the function of it, except for
// the types that keep another number there.
double monoValue(int32_t type, double coef, double product) {
  switch (type) {
    case kProduct:
      return coef * product;
    // The variable of an indicator marks when its row applies; it is no part of the body.
    case kIndicatorOne:
    case kIndicatorZero:
      return 0;
    case kPower:
      return std::pow(product, coef);
    case kSignedPower:
      return std::copysign(std::pow(std::fabs(product), coef), product);
    case kAtan2:
      return std::atan2(product, coef);
    case kReciprocal:
      return coef / product;
    default:
      return coef * functionValue(type, product);
  }
}

double TermEvaluator::mono(const Mono& mono) {
  double product = 1;
  for (const VarPtr& factor : mono.factors()) product *= value(*factor);
  return monoValue(mono.type(), mono.coef(), product);
}

}  // namespace core
