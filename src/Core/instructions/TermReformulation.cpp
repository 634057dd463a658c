// Auxiliary-variable reformulations of term products, quotients and reciprocals.
#include "instructions/TermReformulation.h"

#include "algebra/AuxVariable.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"

namespace core {

namespace {

// A nonzero constant counts like a monomial: 3 x + 2 has two summands, 5 has one and the zero term
// none.
int32_t summandCount(const Term& term) {
  return term.monoCount() + (term.constant() != 0 ? 1 : 0);
}

// The monomial is adopted, not copied, so a caller that keeps its pointer shares it with the new
// term.
TermPtr termOf(MonoPtr mono) {
  auto term = std::make_shared<Term>();
  term->appendMono(std::move(mono));
  return term;
}

}  // namespace

TermPtr reformulateProduct(FlatModel& model, const std::string& base, const TermPtr& a,
                           const TermPtr& b) {
  if (summandCount(*a) <= 1 && summandCount(*b) <= 1) {
    // Two lone monomials merge directly; when either side is a constant or zero, the general
    // multiplication below handles it without auxiliary variables.
    if (a->monoCount() == 1 && b->monoCount() == 1 && a->constant() == 0 && b->constant() == 0) {
      const MonoPtr& mono = a->monos()[0];
      // This changes A as well, since the result holds the same monomial: after 2 x times 3 y, A
      // itself reads 6 x y. A caller that still needs the old A must copy it first.
      mono->multiplyBy(*b->monos()[0]);
      return termOf(mono);
    }
    return a->multiply(b);
  }
  // For (x + 1) * (y + 2) the sums become the definitions of the two variables and the result
  // stays a single monomial instead of four expanded summands.
  VarPtr left = makeDefinedAuxVariable(model, base, "_a", a);
  VarPtr right = makeDefinedAuxVariable(model, base, "_b", b);
  return termOf(std::make_shared<Mono>(1.0, std::vector<VarPtr>{left, right}, kProduct));
}

TermPtr reformulateQuotient(FlatModel& model, const std::string& base, const TermPtr& a,
                            const TermPtr& b) {
  // There is no shortcut for simple operands here: even a lone variable or a constant gets its own
  // auxiliary variable.
  VarPtr numerator = makeDefinedAuxVariable(model, base, "_a", a);
  VarPtr denominator = makeDefinedAuxVariable(model, base, "_b", b);
  TermPtr reciprocal = termOf(std::make_shared<Mono>(1.0, denominator, kReciprocal));
  // The reciprocal refers to the denominator's variable, so that one has to be made first.
  VarPtr fraction = makeDefinedAuxVariable(model, base, "_b_frac", std::move(reciprocal));
  return termOf(std::make_shared<Mono>(1.0, std::vector<VarPtr>{numerator, fraction}, kProduct));
}

TermPtr reformulateReciprocal(FlatModel& model, const std::string& base, const TermPtr& t,
                              double v) {
  VarPtr denominator = makeDefinedAuxVariable(model, base, "_frac", t);
  // The factor v goes into the definition, leaving the result with coefficient 1: 3 / (x + 1)
  // gives "_frac" = x + 1 and "_b_frac" = 3 / "_frac".
  TermPtr reciprocal = termOf(std::make_shared<Mono>(v, denominator, kReciprocal));
  VarPtr fraction = makeDefinedAuxVariable(model, base, "_b_frac", std::move(reciprocal));
  return termOf(std::make_shared<Mono>(1.0, fraction, kProduct));
}

// The parser's model is dereferenced unchecked, so it must be set before this or either of the two
// forms below is called.
TermPtr reformulateProduct(BaseParser& parser, const TermPtr& a, const TermPtr& b) {
  return reformulateProduct(*parser.model(), parser.currentName(), a, b);
}

TermPtr reformulateQuotient(BaseParser& parser, const TermPtr& a, const TermPtr& b) {
  return reformulateQuotient(*parser.model(), parser.currentName(), a, b);
}

TermPtr reformulateReciprocal(BaseParser& parser, const TermPtr& t, double v) {
  return reformulateReciprocal(*parser.model(), parser.currentName(), t, v);
}

}  // namespace core
