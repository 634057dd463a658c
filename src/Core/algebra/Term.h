// core::Term: a constant plus an ordered list of monomials over variables,
// the expression every row, objective and auxiliary definition is made of.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Forward.h"
#include "algebra/Mono.h"
#include "algebra/VarSet.h"
#include "interp/Bound.h"

namespace core {

class Term : public std::enable_shared_from_this<Term> {
 public:
  Term() = default;
  // A value copy shares the monomials with `other`; use clone() for a deep copy.
  Term(const Term& other) = default;
  Term& operator=(const Term& other) = default;

  double& constant() { return constant_; }
  double constant() const { return constant_; }
  void setConstant(double value) { constant_ = value; }
  double addConstant(double value) { return constant_ += value; }
  void subtractConstant(double value) { constant_ -= value; }

  int32_t monoCount() const { return static_cast<int32_t>(monos_.size()); }
  const std::vector<MonoPtr>& monos() const { return monos_; }

  // Back to the empty term: constant 0, no monomials.
  void clear() {
    constant_ = 0;
    monos_.clear();
  }
  // Appends 1 x (the entry's variable), type 0.
  void addVar(const EntryPtr& entry);
  // Appends coef x (the entry's variable) with that type.
  void addMono(const EntryPtr& entry, double coef, int32_t type);
  void addProduct(const VarPtr& var, double coef, int32_t type = kProduct);
  void addProduct(const std::vector<VarPtr>& factors, double coef, int32_t type = kProduct);
  // Appends the monomial itself (shared, not copied).
  void appendMono(MonoPtr mono) { monos_.push_back(std::move(mono)); }
  void reserve(size_t count) { monos_.reserve(count); }

  // Deep copy: the same constant and a clone of every monomial.
  TermPtr clone() const;

  // In place, linear in the size of `other`. With `copy` other's monomials
  // are cloned; without it they are moved here and `other` keeps only its
  // constant. Adding a term to itself always copies.
  void add(Term& other, bool copy);
  void add(const TermPtr& other, bool copy) { add(*other, copy); }
  // add, then this term's own shared pointer.
  TermPtr plusAssign(const TermPtr& other, bool copy);
  // In place. Without `copy` other's own monomials are negated and shared
  // by both terms; subtracting a term from itself always copies.
  void subtract(Term& other, bool copy);
  void subtract(const TermPtr& other, bool copy) { subtract(*other, copy); }

  // New terms from clones of both operands; nothing merged.
  TermPtr plus(const TermPtr& other) const;
  TermPtr minus(const TermPtr& other) const;
  // The product, simplified with mode 0.
  TermPtr multiply(const TermPtr& other) const;
  // Scales the constant and every coefficient in place; 0 empties the list.
  void scale(double factor);

  // Mode 3: this term itself; mode 2: a clone; mode 1: a copy with equal
  // linear monomials merged; any other mode: a copy with every monomial of
  // equal factors merged. Monomials whose coefficient ends exactly 0 are dropped.
  TermPtr simplify(int32_t mode);
  // Whether the monomials all cancel, so that simplification leaves none:
  // with mode 0 every monomial of equal factors merges, with any other mode
  // only the linear ones (which the row store merges at every level).
  bool vanishes(int32_t mode);

  int32_t degree() const;
  bool isLinear() const;
  bool isPolynomial() const;
  bool isSingleVar() const;
  bool isAllInteger() const;
  // Bounds of a linear term from the first factor of each monomial; an
  // infinite variable bound met on the way is returned unchanged.
  Bound lowerBound() const;
  Bound upperBound() const;

  // A clone of `indicator` whose first monomial becomes type 1 (flag set) or
  // 2 (clear), followed by copies of the constraint term. The indicator term
  // needs a monomial (ValueError otherwise).
  static TermPtr makeIndicator(const TermPtr& indicator, const TermPtr& constraint, bool flag);

  // The variables the term depends on; auxiliary variables with a definition
  // are replaced by the variables of their definitions, recursively.
  VarSetPtr collectVarSet() const;
  // Adds the same variables to an existing set.
  void collectVarsInto(VarSet& set) const;

  // The long text: "2*x +y -3*z +5"; 16 or more monomials are abbreviated.
  std::string toString() const;
  // Mode 0: a lone variable with coefficient 1 prints as the variable in mode
  // 1; otherwise (and in mode 3) the long text.
  std::string text(int32_t mode) const;
  // Wrapping sum over the monomials of the coefficients' bit-pattern halves XORed.
  uint32_t hash() const;

 private:
  friend struct ScalarDefinitions;  // takes apart chains of definitions

  double constant_ = 0;
  std::vector<MonoPtr> monos_;
};

}  // namespace core
