// Terms: in-place arithmetic, simplification, tests, bounds and texts.
#include "algebra/Term.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "algebra/BigM.h"
#include "algebra/Var.h"
#include "values/Entry.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/HashIndex.h"
#include "values/Numbers.h"

namespace core {

// --- appending -----------------------------------------------------------------

void Term::addVar(const EntryPtr& entry) {
  // Appending merges nothing: adding x twice leaves two monomials 1*x, which stay apart until
  // simplify folds them into 2*x.
  monos_.push_back(makePooled<Mono>(1.0, entry->asVar(), kProduct));
}

void Term::addMono(const EntryPtr& entry, double coef, int32_t type) {
  monos_.push_back(makePooled<Mono>(coef, entry->asVar(), type));
}

void Term::addProduct(const VarPtr& var, double coef, int32_t type) {
  monos_.push_back(makePooled<Mono>(coef, var, type));
}

void Term::addProduct(const std::vector<VarPtr>& factors, double coef, int32_t type) {
  monos_.push_back(makePooled<Mono>(coef, factors, type));
}

// Each monomial is cloned rather than shared, so scaling or negating the copy leaves this term as
// it was.
TermPtr Term::clone() const {
  auto copy = makePooled<Term>();
  copy->constant_ = constant_;
  copy->monos_.reserve(monos_.size());
  for (const MonoPtr& mono : monos_) copy->monos_.push_back(mono->clone());
  return copy;
}

// --- in-place arithmetic -------------------------------------------------------------

namespace {

// Room for `extra` more monomials, growing geometrically: a running sum that
// takes one operand at a time must not reallocate on every step.
void makeRoom(std::vector<MonoPtr>& monos, size_t extra) {
  const size_t needed = monos.size() + extra;
  // With 8 monomials in a capacity of 8, one more reserves max(9, 16) = 16; twenty more reserve
  // max(28, 16) = 28. A plain reserve(needed) could allocate exactly that much each time and so
  // defeat the doubling.
  if (needed > monos.capacity()) monos.reserve(std::max(needed, 2 * monos.capacity()));
}

}  // namespace

void Term::add(Term& other, bool copy) {
  constant_ += other.constant_;
  if (copy || &other == this) {
    // The count is read before the loop because in a self-add `other.monos_` is the very list that
    // grows; testing its size each time round would never end. x + 3 added to itself becomes x + x
    // + 6.
    const size_t count = other.monos_.size();
    makeRoom(monos_, count);
    for (size_t i = 0; i < count; ++i) monos_.push_back(other.monos_[i]->clone());
    return;
  }
  // An empty list takes over the other's buffer whole, without touching a single monomial.
  if (monos_.empty()) {
    monos_.swap(other.monos_);
  } else {
    monos_.insert(monos_.end(), std::make_move_iterator(other.monos_.begin()),
                  std::make_move_iterator(other.monos_.end()));
  }
  // After the moves the other list still has its old length but holds null pointers, so it must be
  // emptied.
  other.monos_.clear();
}

// shared_from_this needs the term to be owned by a shared pointer already; on a plain local Term
// it throws.
TermPtr Term::plusAssign(const TermPtr& other, bool copy) {
  add(*other, copy);
  return shared_from_this();
}

void Term::subtract(Term& other, bool copy) {
  constant_ -= other.constant_;
  const size_t count = other.monos_.size();
  makeRoom(monos_, count);
  // Subtracting x + 3 from itself gives x - x + 0: the pair stays in the list and cancels only in
  // simplify. The clone is negated, never the original, which is still part of this term.
  if (copy || &other == this) {
    for (size_t i = 0; i < count; ++i) {
      MonoPtr negated = other.monos_[i]->clone();
      negated->negate();
      monos_.push_back(std::move(negated));
    }
    return;
  }
  // The sign flips inside the shared monomial, so `other` afterwards holds negated monomials
  // beside its unchanged constant. A caller that still needs its old value must pass `copy`.
  for (const MonoPtr& mono : other.monos_) {
    mono->negate();
    monos_.push_back(mono);
  }
}

TermPtr Term::plus(const TermPtr& other) const {
  TermPtr sum = clone();
  sum->add(*other, true);
  return sum;
}

TermPtr Term::minus(const TermPtr& other) const {
  TermPtr difference = clone();
  difference->subtract(*other, true);
  return difference;
}

// Multiplies out in three groups: monomial by monomial, this term's monomials by the other
// constant, and the other's by this constant. (x + 2)(y + 3) gives x*y, then 3*x, then 2*y, with
// the constant 6. A zero constant skips its group, which would hold only zero coefficients.
TermPtr Term::multiply(const TermPtr& other) const {
  auto product = makePooled<Term>();
  product->monos_.reserve(monos_.size() * other->monos_.size() + monos_.size() +
                          other->monos_.size());
  for (const MonoPtr& m : monos_)
    for (const MonoPtr& n : other->monos_) product->monos_.push_back(Mono::times(*m, *n));
  if (other->constant_ != 0)
    for (const MonoPtr& m : monos_) {
      MonoPtr scaled = m->clone();
      scaled->scale(other->constant_);
      product->monos_.push_back(std::move(scaled));
    }
  if (constant_ != 0)
    for (const MonoPtr& n : other->monos_) {
      MonoPtr scaled = n->clone();
      scaled->scale(constant_);
      product->monos_.push_back(std::move(scaled));
    }
  product->constant_ = constant_ * other->constant_;
  // Equal products are merged only here: (x + 1)(x + 1) arrives as x*x, x, x and leaves as x*x +
  // 2*x + 1.
  return product->simplify(0);
}

void Term::scale(double factor) {
  constant_ *= factor;
  // Factor 0 drops the monomials instead of keeping them with coefficient 0, so monoCount and
  // degree then see a plain constant.
  if (factor == 0) {
    monos_.clear();
    return;
  }
  for (const MonoPtr& mono : monos_) mono->scale(factor);
}

// Builds the merged copy in one pass, with a hash index from factors to the monomial already
// placed in the result. Merged monomials keep the position of their first occurrence: 2*x + y +
// 3*x becomes 5*x + y.
TermPtr Term::simplify(int32_t mode) {
  if (mode == 3) return shared_from_this();
  if (mode == 2) return clone();

  auto result = makePooled<Term>();
  result->constant_ = constant_;
  result->monos_.reserve(monos_.size());
  HashIndex index(HashItemKind::Mono, monos_.size());
  for (const MonoPtr& mono : monos_) {
    // In mode 1 nonlinear monomials never enter the index, so two equal x*y stay separate.
    if (mode == 1 && !mono->isLinear()) {
      result->monos_.push_back(mono->clone());
      continue;
    }
    // The index holds the result's clones, so adding to the coefficient found here changes the
    // result and not this term.
    if (MonoPtr same = index.findMono(mono)) {
      same->addCoef(mono->coef());
      continue;
    }
    MonoPtr copy = mono->clone();
    index.addMono(copy);
    result->monos_.push_back(std::move(copy));
  }
  // Zeros are removed after the pass because a sum may touch 0 and leave it again, as in x - x +
  // x. The test is exact: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, and that monomial stays.
  std::erase_if(result->monos_, [](const MonoPtr& mono) { return mono->coef() == 0; });
  return result;
}

bool Term::vanishes(int32_t mode) {
  if (monos_.empty()) return true;
  // The first monomial goes only with a coefficient 0 or with another of its
  // factors: most terms are told apart by this walk alone.
  const Mono& first = *monos_[0];
  // For x + y no later monomial shares the factors of x, so the answer is false without building
  // anything; x + y - x has a partner for x and goes on to the full merge.
  if (first.coef() != 0 &&
      std::none_of(monos_.begin() + 1, monos_.end(),
                   [&](const MonoPtr& mono) { return mono->sameFactors(first); }))
    return false;
  // Modes 2 and 3 are mapped to 1 here, since simplify merges nothing in them.
  return simplify(mode == 0 ? 0 : 1)->monos_.empty();
}

// --- tests and bounds -----------------------------------------------------------

int32_t Term::degree() const {
  int32_t degree = 0;
  for (const MonoPtr& mono : monos_) degree = std::max(degree, mono->size());
  return degree;
}

// A term without monomials passes, as all_of is true on an empty list; the same holds for
// isPolynomial and isAllInteger.
bool Term::isLinear() const {
  return std::all_of(monos_.begin(), monos_.end(),
                     [](const MonoPtr& mono) { return mono->isLinear(); });
}

bool Term::isPolynomial() const {
  return std::all_of(monos_.begin(), monos_.end(), [](const MonoPtr& mono) {
    return mono->type() == kProduct || mono->type() == kIndicatorOne ||
           mono->type() == kIndicatorZero;
  });
}

bool Term::isSingleVar() const {
  if (monos_.size() != 1 || constant_ != 0) return false;
  const Mono& mono = *monos_[0];
  // The coefficient may differ from 1 by rounding: 1 + 2.2e-16 still counts as the variable alone,
  // while -1 does not.
  return mono.type() == kProduct && mono.size() == 1 && std::fabs(mono.coef() - 1) < 1e-15;
}

bool Term::isAllInteger() const {
  return std::all_of(monos_.begin(), monos_.end(), [](const MonoPtr& mono) {
    const int32_t varClass = mono->factors()[0]->varClass();
    return varClass == kInteger || varClass == kBinary || varClass == kImplicitInteger;
  });
}

namespace {

// A monomial's coefficient and first factor.
std::pair<double, const Var&> firstFactorSummand(const MonoPtr& mono) {
  // The pair refers to the variable without owning it, so it is valid only while the monomial
  // keeps its factor.
  return {mono->coef(), *mono->factors()[0]};
}

// The bound of a linear term with its constant; an infinite one unchanged.
Bound withConstant(const Bound& bound, double constant) {
  return bound.isFinite() ? Bound::finite(bound.value + constant) : bound;
}

}  // namespace

Bound Term::lowerBound() const {
  // linearSumBound sees the monomials alone, through firstFactorSummand; the constant has to be
  // added afterwards.
  return withConstant(linearSumBound(monos_, false, firstFactorSummand), constant_);
}

Bound Term::upperBound() const {
  return withConstant(linearSumBound(monos_, true, firstFactorSummand), constant_);
}

TermPtr Term::makeIndicator(const TermPtr& indicator, const TermPtr& constraint, bool flag) {
  if (indicator->monos_.empty())
    raise(ErrorKind::ValueError, "an indicator term needs a variable");
  // The type is set on a clone, so the caller's indicator term keeps its own. The constants of
  // both terms add up in the result.
  TermPtr result = indicator->clone();
  result->monos_[0]->setType(flag ? kIndicatorOne : kIndicatorZero);
  result->add(*constraint, true);
  return result;
}

// --- variables ---------------------------------------------------------------

VarSetPtr Term::collectVarSet() const {
  auto set = std::make_shared<VarSet>();
  collectVarsInto(*set);
  return set;
}

// Definitions are expanded with an explicit stack, each one once, so shared
// and deeply nested definitions cost linear time.
void Term::collectVarsInto(VarSet& set) const {
  // Raw pointers suffice: the definitions are owned by variables that this term reaches and keeps
  // alive during the walk.
  std::vector<const Term*> pending{this};
  std::unordered_set<const Var*> expanded;
  while (!pending.empty()) {
    const Term* term = pending.back();
    pending.pop_back();
    for (const MonoPtr& mono : term->monos_) {
      const auto& factors = mono->factors();
      for (size_t i = 0; i < factors.size(); ++i) {
        if (i > 0 && factors[i] == factors[i - 1]) continue;
        const VarPtr& var = factors[i];
        if (var->isAuxiliary() && var->definition()) {
          // The insert succeeds only the first time, so a definition shared by two auxiliaries is
          // walked once, and one that leads back to itself still ends.
          if (expanded.insert(var.get()).second) pending.push_back(var->definition().get());
        } else {
          set.insert(var);
        }
      }
    }
  }
}

// --- texts ---------------------------------------------------------------------

std::string Term::toString() const {
  const size_t count = monos_.size();
  std::string text;
  // Fifteen monomials print in full; sixteen print as the first three, dots and the last.
  const size_t shown = count < 16 ? count : 3;
  for (size_t i = 0; i < shown; ++i) {
    const std::string piece = monos_[i]->toString(3);
    if (i == 0) {
      text = (!piece.empty() && piece[0] == '+') ? piece.substr(1) : piece;
      continue;
    }
    text += (piece.empty() || piece[0] == '-') ? " " : " +";
    text += piece;
  }
  if (count >= 16) {
    text += " ... ";
    text += " ";
    text += monos_.back()->toString(3);
  }
  // With monomials a zero constant is left out; without them the constant is the whole text, so an
  // empty term prints "0".
  if (!text.empty()) {
    if (constant_ != 0) text += " " + signedNumberText(constant_);
  } else {
    text = constant_ == 0 ? "0" : numberText(constant_);
  }
  return text;
}

std::string Term::text(int32_t mode) const {
  if (mode == 0 && monos_.size() == 1 && constant_ == 0) {
    const double coef = monos_[0]->coef();
    // Unlike isSingleVar this looks at neither type nor factor count, so a lone 1*x*y takes the
    // short form too.
    if (coef != 0 && std::fabs(coef - 1) < 1e-15) return monos_[0]->toString(1);
  }
  return toString();
}

// The sum does not depend on the order of the monomials. Neither variables nor the constant enter
// it, so x + y and x + z collide and equal hashes prove nothing. A coefficient 1.0 contributes
// 0x3FF00000, two of them 0x7FE00000.
uint32_t Term::hash() const {
  uint32_t hash = 0;
  for (const MonoPtr& mono : monos_) {
    const double coef = mono->coef();
    uint64_t bits = 0;
    std::memcpy(&bits, &coef, sizeof bits);
    hash += static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
  }
  return hash;
}

}  // namespace core
