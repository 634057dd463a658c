// Variable records: bound kinds, tightening, fixing, texts.
#include "algebra/Var.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "algebra/Term.h"
#include "values/Tuple.h"

namespace core {

namespace {

double boundNumber(const Bound& bound) {
  if (bound.kind == Bound::MinusInfinity) return -kInfinity;
  if (bound.kind == Bound::PlusInfinity) return kInfinity;
  return bound.value;
}

double clampToModel(double x) { return std::min(std::max(x, -kInfinity), kInfinity); }

const char* classWord(int32_t varClass) {
  switch (varClass) {
    case kContinuous: return "real";
    case kInteger: return "integer";
    case kBinary: return "binary";
    case kImplicitInteger: return "implicit integer";
    case kAuxiliary: return "auxiliary";
    default: return "";
  }
}

}  // namespace

Var::Var(std::string name) : name_(std::move(name)) {}

// Auxiliary variables defined over auxiliary variables form chains as long as
// the model makes them. The definitions, monomials and factors that nothing
// else holds are taken apart in a loop here, so each record freed on the way
// has no definition left and its own destructor returns at once.
Var::~Var() {
  if (!definition_) return;
  std::vector<TermPtr> terms{std::move(definition_)};
  std::vector<MonoPtr> monos;
  std::vector<VarPtr> vars;
  while (!terms.empty() || !monos.empty() || !vars.empty()) {
    if (!vars.empty()) {
      VarPtr var = std::move(vars.back());
      vars.pop_back();
      if (var.use_count() == 1 && var->definition_) terms.push_back(std::move(var->definition_));
    } else if (!monos.empty()) {
      MonoPtr mono = std::move(monos.back());
      monos.pop_back();
      if (mono.use_count() == 1)
        for (VarPtr& factor : mono->factors_) vars.push_back(std::move(factor));
    } else {
      TermPtr term = std::move(terms.back());
      terms.pop_back();
      if (term.use_count() == 1)
        for (MonoPtr& mono : term->monos_) monos.push_back(std::move(mono));
    }
  }
}

void Var::updateBoundKind() {
  if (lower_ == upper_) boundKind_ = kEqualBounds;
  else if (lower_ == -kInfinity && upper_ == kInfinity) boundKind_ = kNoFiniteBound;
  else if (lower_ == -kInfinity) boundKind_ = kUpperOnly;
  else if (upper_ == kInfinity) boundKind_ = kLowerOnly;
  else boundKind_ = kRangeBounds;
}

void Var::resetDeclaration() {
  boundKind_ = kNoFiniteBound;
  class_ = kContinuous;
  lower_ = savedLower_ = -kInfinity;
  upper_ = savedUpper_ = kInfinity;
  fixed_ = false;
  init_ = savedInit_ = 0;
  definition_.reset();
}

void Var::markUsed() {
  if (usedFlag_) return;
  usedFlag_ = true;
  // An explicit stack: chains of definitions may be long.
  std::vector<const Var*> pending{this};
  while (!pending.empty()) {
    const Var* var = pending.back();
    pending.pop_back();
    if (var->class_ != kAuxiliary || !var->definition_) continue;
    for (const MonoPtr& mono : var->definition_->monos())
      for (const VarPtr& factor : mono->factors()) {
        if (factor->usedFlag_) continue;
        factor->usedFlag_ = true;
        pending.push_back(factor.get());
      }
  }
}

void Var::tightenLowerBound(const Bound& bound, bool force) {
  const double b = boundNumber(bound);
  if (lower_ == -kInfinity || force || lower_ < b) {
    lower_ = std::max(b, -kInfinity);
    updateBoundKind();
  }
}

void Var::tightenUpperBound(const Bound& bound, bool force) {
  const double b = boundNumber(bound);
  if (upper_ == kInfinity || force || upper_ > b) {
    upper_ = std::min(b, kInfinity);
    updateBoundKind();
  }
}

void Var::fixAt(double value) {
  if (!fixed_) {
    savedLower_ = lower_;
    savedUpper_ = upper_;
    fixed_ = true;
  }
  lower_ = upper_ = clampToModel(value);
  updateBoundKind();
}

void Var::refixAt(double value) {
  fixed_ = false;
  fixAt(value);
}

void Var::unfix() {
  if (!fixed_) return;
  lower_ = std::max(savedLower_, -kInfinity);
  upper_ = std::min(savedUpper_, kInfinity);
  fixed_ = false;
  updateBoundKind();
}

Bound Var::lowerBoundValue() const {
  return lower_ == -kInfinity ? Bound::minusInfinity() : Bound::finite(lower_);
}

Bound Var::upperBoundValue() const {
  return upper_ == kInfinity ? Bound::plusInfinity() : Bound::finite(upper_);
}

double Var::objectiveCoef() const { return objColumnHead_ ? objColumnHead_->coef : 0; }

std::string Var::toString(int32_t mode) const {
  if (class_ == kAuxiliary && definition_) return definition_->text(3);
  if (mode == 1 || mode == 2) {
    const int decimals = (class_ == kInteger || class_ == kBinary) ? 0 : 6;
    auto number = [decimals](double x) -> std::string {
      if (x == kInfinity) return "inf";
      if (x == -kInfinity) return "-inf";
      return fmt::format("{:.{}f}", x, decimals);
    };
    const std::string lower = lower_ == -kInfinity ? "-inf" : number(lower_);
    const std::string upper = upper_ == kInfinity ? "+inf" : number(upper_);
    return fmt::format("{} [lb, ub, val] = [{}, {}, {}]", classWord(class_), lower, upper,
                       number(value_));
  }
  std::string text = name_.substr(0, name_.find("@@"));
  if (indexTuple_) text += indexTuple_->toString(1, true);
  return text;
}

std::string Var::displayName() const {
  const size_t at = name_.find("@@");
  if (at != std::string::npos && indexTuple_)
    return name_.substr(0, at) + indexTuple_->toString(1, true);
  return name_.substr(0, at);
}

}  // namespace core
