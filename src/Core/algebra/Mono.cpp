// Monomials: the product rule, the factor hash and the monomial text.
#include "algebra/Mono.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "algebra/Var.h"
#include "values/Entry.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/Numbers.h"

namespace core {

namespace {

// Handles monomials made of a coefficient, a type and an ordered factor list. The list constructor
// and multiplyBy() add factors through insertFactor(), which keeps equal variables side by side;
// sameFactors() relies on that grouping to compare lists run by run. factorHash() and
// sameFactors() go by the identity of the variables and ignore coefficient and type, so a caller
// that needs those equal must compare them itself. toString() builds the product text first and
// then adds the function form, coefficient or exponent.
const VarPtr& checkedVar(const VarPtr& var) {
  if (!var) raise(ErrorKind::ValueError, "a monomial factor must be a variable");
  return var;
}

// The function form of a product text P by monomial type.
std::string functionText(int32_t type, const std::string& p) {
  switch (type) {
    case kExp: return "e^(" + p + ")";
    case kSqrt: return "sqrt(" + p + ")";
    case kLog10: return "log(" + p + ")";
    case kLn: return "ln(" + p + ")";
    case kSin: return "sin(" + p + ")";
    case kCos: return "cos(" + p + ")";
    case kTan: return "tan(" + p + ")";
    case kAsin: return "asin(" + p + ")";
    case kAcos: return "acos(" + p + ")";
    case kAtan:
    case kAtan2: return "atan(" + p + ")";
    case kSinh: return "sinh(" + p + ")";
    case kCosh: return "cosh(" + p + ")";
    case kTanh: return "tanh(" + p + ")";
    case kAsinh: return "asinh(" + p + ")";
    case kAcosh: return "acosh(" + p + ")";
    case kAtanh: return "atanh(" + p + ")";
    case kAbs: return "|" + p + "|";
    case kSign: return "sgn(" + p + ")";
    // A plain product has no function around it. The power types get here only with a coefficient
    // of 1, which toString() does not show as an exponent.
    case kProduct:
    case kPower:
    case kSignedPower: return p;
    case kReciprocal: return "1/(" + p + ")";
    case kMin: return "min(" + p + ")";
    case kMax: return "max(" + p + ")";
    case kLog2: return "log2(" + p + ")";
    case kLog1p: return "ln(" + p + " + 1)";
    default: return "f(" + p + ")";
  }
}

}  // namespace

// A lone factor lives in first_ and needs no vector; from the second on, all of them live in many_
// and first_ is empty. The position is ignored for the first factor and otherwise must not exceed
// the current count.
void Factors::insert(size_t at, const VarPtr& var) {
  if (many_.empty()) {
    if (!first_) {
      first_ = var;
      return;
    }
    many_.reserve(2);
    many_.push_back(std::move(first_));
    first_.reset();
  }
  many_.insert(many_.begin() + static_cast<std::ptrdiff_t>(at), var);
}

Mono::Mono(double coef, VarPtr var, int32_t type) : type_(type), coef_(coef) {
  factors_.push_back(checkedVar(var));
}

// If asVar() gives null, the constructor this delegates to raises the ValueError.
Mono::Mono(double coef, const EntryPtr& entry, int32_t type)
    : Mono(coef, entry->asVar(), type) {}

Mono::Mono(double coef, const std::vector<VarPtr>& factors, int32_t type)
    : type_(type), coef_(coef) {
  if (factors.empty()) raise(ErrorKind::ValueError, "a monomial needs at least one factor");
  factors_.reserve(factors.size());
  // Inserting one by one groups equal variables: x, y, x is stored as x, x, y.
  for (const VarPtr& var : factors) insertFactor(checkedVar(var));
}

MonoPtr Mono::clone() const { return makePooled<Mono>(*this); }

// Product rule: v goes right after the first factor that is the same
// variable, or to the end.
void Mono::insertFactor(const VarPtr& var) {
  const VarPtr* same = std::find(factors_.begin(), factors_.end(), var);
  if (same == factors_.end()) factors_.push_back(var);
  else factors_.insert(static_cast<size_t>(same - factors_.begin()) + 1, var);
}

// Works on a clone, so neither argument changes. With 2*x*y and 3*x the result has coefficient 6
// and factors x, x, y.
MonoPtr Mono::times(const Mono& a, const Mono& b) {
  MonoPtr result = a.clone();
  result->multiplyBy(b);
  return result;
}

void Mono::multiplyBy(const Mono& b) {
  coef_ *= b.coef_;
  // Squaring in place needs a copy of the factors, because each insertion changes the list being
  // walked. For x, y the copy is inserted as x, then y, giving x, x, y, y.
  if (&b == this) {
    const std::vector<VarPtr> right(factors_.begin(), factors_.end());
    for (const VarPtr& var : right) insertFactor(var);
    return;
  }
  for (const VarPtr& var : b.factors_) insertFactor(var);
}

const VarPtr& Mono::factor(int32_t i) const {
  // The negative test comes first, since the cast would turn a negative index into a huge one.
  if (i < 0 || static_cast<size_t>(i) >= factors_.size())
    throw std::out_of_range("Mono::factor: index out of range");
  return factors_[static_cast<size_t>(i)];
}

bool Mono::isLinear() const {
  // One factor is not enough: a function type such as kSin over a single variable is not linear,
  // while the two indicator types count as linear.
  return factors_.size() == 1 && (type_ == kProduct || type_ == kIndicatorOne ||
                                  type_ == kIndicatorZero);
}

namespace {

uint64_t hashFactorId(uint64_t hash, uint64_t id) {
  for (int byte = 0; byte < 8; ++byte) {
    // Shifting takes the low byte first on every platform, and the unsigned multiplication wraps
    // by definition.
    hash ^= (id >> (8 * byte)) & 0xffU;
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

// The hash is built from variable addresses, so it holds only within one run of the program and
// must not be stored. Sorting them makes x*y and y*x hash alike.
uint64_t Mono::factorHash() const {
  constexpr uint64_t kBasis = 14695981039346656037ULL;
  // This shortcut gives the same value as the general path below but skips the vector and the
  // sort.
  if (factors_.size() == 1)
    return hashFactorId(kBasis, reinterpret_cast<uintptr_t>(factors_[0].get()));
  std::vector<uint64_t> ids;
  ids.reserve(factors_.size());
  for (const VarPtr& var : factors_) ids.push_back(reinterpret_cast<uintptr_t>(var.get()));
  std::sort(ids.begin(), ids.end());
  uint64_t hash = kBasis;
  for (uint64_t id : ids) hash = hashFactorId(hash, id);
  return hash;
}

// Walks this monomial run by run; each run of variable v must be matched by
// as many consecutive v starting at v's first occurrence in the other list.
bool Mono::sameFactors(const Mono& other) const {
  const auto& mine = factors_;
  const auto& theirs = other.factors_;
  // Equal lengths make the one-way walk enough: once each run here is matched in a grouped list,
  // the other list has no room for further factors.
  if (mine.size() != theirs.size()) return false;
  if (mine.size() == 1) return mine[0] == theirs[0];
  size_t i = 0;
  while (i < mine.size()) {
    const VarPtr& var = mine[i];
    size_t run = 1;
    while (i + run < mine.size() && mine[i + run] == var) ++run;
    auto first = std::find(theirs.begin(), theirs.end(), var);
    if (first == theirs.end()) return false;
    const auto start = static_cast<size_t>(first - theirs.begin());
    if (start + run > theirs.size()) return false;
    // With x, x, y here and x, y, y there, the run of two x starts at 0 and fails at position 1,
    // where y stands.
    for (size_t k = 0; k < run; ++k)
      if (theirs[start + k] != var) return false;
    i += run;
  }
  return true;
}

std::string Mono::toString(int32_t mode) const {
  if (factors_.size() <= 1 && coef_ == 1 && mode == 1 && !factors_.empty())
    return factors_[0]->toString(1);

  // This mode is used only when `beside` is false, for example for a single factor inside a
  // function with coefficient 2, which is shown in mode 3.
  const int32_t factorMode = (factors_.size() >= 2 || coef_ != 1) ? 3 : mode;
  // A factor that shows a sum is enclosed wherever another factor or a
  // coefficient stands beside it.
  const bool beside = factors_.size() >= 2 || (type_ == kProduct && std::fabs(coef_ - 1) >= 1e-15);
  std::string p;
  for (const VarPtr& var : factors_) {
    std::string text = beside ? var->factorText() : var->toString(factorMode);
    // A factor with empty text adds no '*', so no operator stands without an operand.
    if (!p.empty() && !text.empty()) p += "*";
    p += text;
  }

  // The tolerance absorbs rounding, so a product with coefficient -1 reads "-x" rather than
  // "-1*x".
  if (std::fabs(coef_ + 1) < 1e-15 && type_ == kProduct) return "-" + p;
  if (std::fabs(coef_ - 1) < 1e-15) return functionText(type_, p);
  // For the power types the coefficient is the exponent: x with 2 gives "(x)^2". This must come
  // before the last return, which would write it as a multiplier.
  if (type_ == kPower || type_ == kSignedPower) return "(" + p + ")^" + numberText(coef_);
  if (type_ == kProduct) return numberText(coef_) + "*" + p;
  // A function monomial shows both its coefficient and its function.
  return numberText(coef_) + "*" + functionText(type_, p);
}

}  // namespace core
