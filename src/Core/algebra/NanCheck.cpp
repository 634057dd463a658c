// The errors of a NaN reaching a bound, coefficient or constant of the model.
#include "algebra/NanCheck.h"

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "algebra/Mono.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "values/Exception.h"

namespace core {

namespace {

[[noreturn]] void raiseNanCoefficient(const Mono& mono, std::string_view record,
                                      std::string_view name) {
  std::string factors;
  for (const VarPtr& var : mono.factors()) {
    if (!factors.empty()) factors += '*';
    factors += var->factorText();
  }
  raise(ErrorKind::ValueError, "coefficient of '{}' in {} '{}' is NaN", factors, record, name);
}

// The definitions of auxiliary variables new to the model, each once: an
// explicit stack, as chains of definitions may be long.
class NewDefinitions {
 public:
  void collect(const Mono& mono) {
    for (const VarPtr& var : mono.factors())
      if (var->isAuxiliary() && var->definition() && !var->used() && seen_.insert(var.get()).second)
        pending_.push_back(var->definition().get());
  }
  const Term* next() {
    if (pending_.empty()) return nullptr;
    const Term* definition = pending_.back();
    pending_.pop_back();
    return definition;
  }

 private:
  std::vector<const Term*> pending_;
  std::unordered_set<const Var*> seen_;
};

void rejectInTerm(const Term& term, NewDefinitions& definitions, std::string_view record,
                  std::string_view name) {
  for (const MonoPtr& mono : term.monos()) {
    if (std::isnan(mono->coef())) [[unlikely]]
      raiseNanCoefficient(*mono, record, name);
    definitions.collect(*mono);
  }
}

}  // namespace

void raiseNan(std::string_view what, std::string_view record, std::string_view name) {
  raise(ErrorKind::ValueError, "{} of {} '{}' is NaN", what, record, name);
}

void rejectNanCoefficients(const Term& term, std::string_view record, std::string_view name) {
  NewDefinitions definitions;
  rejectInTerm(term, definitions, record, name);
  while (const Term* definition = definitions.next()) {
    rejectInTerm(*definition, definitions, record, name);
    if (std::isnan(definition->constant())) raiseNan("constant", record, name);
  }
}

}  // namespace core
