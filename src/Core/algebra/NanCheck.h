// Refusing a NaN where the model keeps a number: the bounds of rows and
// variables and the coefficients and constants of rows and objectives. A NaN
// there reaches the written files, where solvers drop the row or misread it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Forward.h"
#include "algebra/BoundKind.h"
#include "algebra/SeenVars.h"

namespace core {

// ValueError "<what> of <record> '<name>' is NaN", as in
// "lower bound of constraint 'c_1' is NaN".
[[noreturn]] void raiseNan(std::string_view what, std::string_view record, std::string_view name);

// ValueError "<bound> of constraint '<name>' is NaN" when a bound a row of
// `boundKind` keeps is NaN: "bound" of an equality row, else "lower bound"
// or "upper bound".
[[noreturn, gnu::cold]] void raiseNanRowBound(std::string_view name, int32_t boundKind,
                                              bool lowerIsNan);
inline void rejectNanRowBounds(std::string_view name, int32_t boundKind, double lower,
                               double upper) {
  const bool lowerNan = boundKind != kUpperOnly && std::isnan(lower);
  const bool upperNan = boundKind != kLowerOnly && std::isnan(upper);
  if (lowerNan || upperNan) [[unlikely]]
    raiseNanRowBound(name, boundKind, lowerNan);
}

namespace nan_check {
// raiseNan with the name `name()` makes, out of the callers' way.
template <typename Name>
[[noreturn, gnu::cold, gnu::noinline]] void raiseNamed(const char* what, const char* record,
                                                       const Name& name) {
  raiseNan(what, record, name());
}
}  // namespace nan_check

// The same error when `value` is NaN; `name()` makes the name only then. The
// check itself is one comparison at the caller's site.
//
//   rejectNan(lower, "lower bound", "variable", [&] { return var.displayName(); });
template <typename Name>
[[gnu::always_inline]] inline void rejectNan(double value, const char* what, const char* record,
                                             const Name& name) {
  if (std::isnan(value)) [[unlikely]]
    nan_check::raiseNamed(what, record, name);
}

// The numbers a variable is declared with, refused in this order when NaN:
// "lower bound", "upper bound", "start value" of variable '<name()>'.
template <typename Name>
[[gnu::always_inline]] inline void rejectNanDeclared(double lower, double upper, double start,
                                                     const Name& name) {
  rejectNan(lower, "lower bound", "variable", name);
  rejectNan(upper, "upper bound", "variable", name);
  rejectNan(start, "start value", "variable", name);
}

// The check of a term's coefficients before the term becomes a row or an
// objective. The definitions of its auxiliary variables that no row or
// objective uses yet are looked into as well (a product with a NaN factor is
// one), their constants too; those in use were looked into when they came in.
// The check keeps its work space from term to term, so that a term without a
// NaN allocates nothing once the space has grown to the term's size; the
// space a large term needs goes with it.
//
//   NanCheck check;
//   check.rejectCoefficients(term, "constraint", "c_1");  // ValueError on a NaN
class NanCheck {
 public:
  // ValueError "coefficient of '<factors>' in <record> '<name>' is NaN" for
  // the first monomial with a NaN coefficient, or "constant of <record>
  // '<name>' is NaN" for a definition's NaN constant: the term's monomials in
  // order first, then the definitions.
  void rejectCoefficients(const Term& term, std::string_view record, std::string_view name);
  // Whether rejectCoefficients would raise for `term`.
  bool holdsNan(const Term& term);

 private:
  // The first NaN in the order rejectCoefficients names it.
  struct Found {
    const Mono* mono = nullptr;       // the monomial of a NaN coefficient
    bool definitionConstant = false;  // else a definition's NaN constant
    bool any() const { return mono || definitionConstant; }
  };
  // scan, then the work space of a large term let go.
  Found find(const Term& term);
  Found scan(const Term& term);

  std::vector<const Term*> pending_;
  SeenVars seen_;
};

}  // namespace core
