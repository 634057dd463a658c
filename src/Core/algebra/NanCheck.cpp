// The errors of a NaN reaching a bound, coefficient or constant of the model.
#include "algebra/NanCheck.h"

#include <cmath>
#include <string>

#include "algebra/Mono.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "values/Exception.h"

namespace core {

namespace {

// The work space kept between terms, in records: enough for a row of some
// thousand nonlinear parts.
constexpr size_t kKeptRoom = 4096;

[[noreturn]] void raiseNanCoefficient(const Mono& mono, std::string_view record,
                                      std::string_view name) {
  std::string factors;
  for (const VarPtr& var : mono.factors()) {
    if (!factors.empty()) factors += '*';
    factors += var->factorText();
  }
  raise(ErrorKind::ValueError, "coefficient of '{}' in {} '{}' is NaN", factors, record, name);
}

}  // namespace

void raiseNan(std::string_view what, std::string_view record, std::string_view name) {
  raise(ErrorKind::ValueError, "{} of {} '{}' is NaN", what, record, name);
}

void raiseNanRowBound(std::string_view name, int32_t boundKind, bool lowerIsNan) {
  const char* what = boundKind == kEqualBounds ? "bound"
                     : lowerIsNan              ? "lower bound"
                                               : "upper bound";
  raiseNan(what, "constraint", name);
}

void NanCheck::rejectCoefficients(const Term& term, std::string_view record,
                                  std::string_view name) {
  const Found found = find(term);
  if (found.mono) [[unlikely]]
    raiseNanCoefficient(*found.mono, record, name);
  if (found.definitionConstant) [[unlikely]]
    raiseNan("constant", record, name);
}

bool NanCheck::holdsNan(const Term& term) { return find(term).any(); }

NanCheck::Found NanCheck::find(const Term& term) {
  const Found found = scan(term);
  if (seen_.room() > kKeptRoom) seen_ = SeenVars();
  if (pending_.capacity() > kKeptRoom) pending_ = std::vector<const Term*>();
  return found;
}

// The term, then the definitions new to the model, each once: an explicit
// stack, as chains of definitions may be long.
NanCheck::Found NanCheck::scan(const Term& term) {
  pending_.assign(1, &term);
  seen_.clear();
  seen_.reserve(2 * term.monos().size());
  // The term comes first; its own constant is not the check's to look at.
  for (bool definition = false; !pending_.empty(); definition = true) {
    const Term* next = pending_.back();
    pending_.pop_back();
    for (const MonoPtr& mono : next->monos()) {
      if (std::isnan(mono->coef())) [[unlikely]]
        return Found{mono.get(), false};
      for (const VarPtr& var : mono->factors()) {
        if (!var->isAuxiliary() || var->used()) continue;
        if (const TermPtr& defining = var->definition(); defining && seen_.insert(var.get()))
          pending_.push_back(defining.get());
      }
    }
    if (definition && std::isnan(next->constant())) [[unlikely]]
      return Found{nullptr, true};
  }
  return Found{};
}

}  // namespace core
