// core::Mono: one monomial, a coefficient times a product of variables,
// optionally wrapped in a function or marked as an indicator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

// Monomial type codes: 0 plain product, 1/2 indicator active at 1/0, 3..39
// function codes (22 and 23 keep their exponent in the coefficient).
enum MonoType : int32_t {
  kProduct = 0,
  kIndicatorOne = 1,
  kIndicatorZero = 2,
  kExp = 3,
  kSqrt = 4,
  kLog10 = 5,
  kLn = 6,
  kSin = 7,
  kCos = 8,
  kTan = 9,
  kAsin = 10,
  kAcos = 11,
  kAtan = 12,
  kAtan2 = 13,
  kSinh = 14,
  kCosh = 15,
  kTanh = 16,
  kAsinh = 17,
  kAcosh = 18,
  kAtanh = 19,
  kAbs = 20,
  kSign = 21,
  kPower = 22,
  kSignedPower = 23,
  kReciprocal = 24,
  kMin = 25,
  kMax = 26,
  kLog2 = 38,
  kLog1p = 39,
};

// The factors of a monomial, in order: a single factor is held in place
// (most monomials have one), two or more in a vector.
class Factors {
 public:
  size_t size() const { return many_.empty() ? (first_ ? 1 : 0) : many_.size(); }
  bool empty() const { return size() == 0; }
  const VarPtr* begin() const { return many_.empty() ? &first_ : many_.data(); }
  const VarPtr* end() const { return begin() + size(); }
  VarPtr* begin() { return many_.empty() ? &first_ : many_.data(); }
  VarPtr* end() { return begin() + size(); }
  const VarPtr& operator[](size_t i) const { return begin()[i]; }

  // Inserts `var` before position `at` (0 <= at <= size()).
  void insert(size_t at, const VarPtr& var);
  void push_back(const VarPtr& var) { insert(size(), var); }
  void reserve(size_t n) {
    if (n > 1) many_.reserve(n);
  }
  // Takes the last factor out, as a monomial is taken apart; never allocates.
  VarPtr takeLast() {
    if (many_.empty()) return std::move(first_);
    VarPtr last = std::move(many_.back());
    many_.pop_back();
    return last;
  }
  friend bool operator==(const Factors& a, const std::vector<VarPtr>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  VarPtr first_;              // the only factor while many_ is empty
  std::vector<VarPtr> many_;  // every factor once there are two or more
};

class Mono {
 public:
  // A one-factor monomial. A null variable raises ValueError.
  Mono(double coef, VarPtr var, int32_t type = kProduct);
  // The entry's variable (Entry::asVar; another alternative raises its error).
  Mono(double coef, const EntryPtr& entry, int32_t type = kProduct);
  // Several factors, grouped by the product rule so equal ones stand together.
  // An empty list or a null variable raises ValueError.
  Mono(double coef, const std::vector<VarPtr>& factors, int32_t type);

  MonoPtr clone() const;
  // Type of a, coefficient a*b, a's factors with b's inserted by the product rule.
  static MonoPtr times(const Mono& a, const Mono& b);
  void multiplyBy(const Mono& b);

  void negate() { coef_ = -coef_; }
  void scale(double factor) { coef_ *= factor; }
  void addCoef(double value) { coef_ += value; }
  void setCoef(double value) { coef_ = value; }
  void setType(int32_t type) { type_ = type; }

  int32_t size() const { return static_cast<int32_t>(factors_.size()); }
  double coef() const { return coef_; }
  int32_t type() const { return type_; }
  // Factor i; std::out_of_range unless 0 <= i < size().
  const VarPtr& factor(int32_t i) const;
  const Factors& factors() const { return factors_; }

  // Exactly one factor and type 0, 1 or 2.
  bool isLinear() const;
  // FNV-1a over the sorted factor addresses: equal multisets hash equally.
  uint64_t factorHash() const;
  // Equality of the factor multisets; type and coefficient are not compared.
  bool sameFactors(const Mono& other) const;
  std::string toString(int32_t mode) const;

 private:
  friend struct ScalarDefinitions;  // takes apart chains of definitions

  void insertFactor(const VarPtr& var);

  int32_t type_;
  double coef_;
  Factors factors_;
};

}  // namespace core
