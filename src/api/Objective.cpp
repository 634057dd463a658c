// Objective handles: the members that read an objective record.
#include "qarn/Objective.h"

#include "algebra/Obj.h"
#include "qarn/Variable.h"
#include "values/Exception.h"

namespace qarn {

using core::StringSuffix;

// The record is bound only if the symbol has an index set of dimension 0 and at least one entry.
// An indexed objective stays unbound even with a single entry, unlike a constraint.
Objective::Objective(const std::shared_ptr<core::Symbol>& symbol, ModelLink model)
    : EntityHandle(symbol, std::move(model)) {}

Objective::Objective(const std::shared_ptr<core::Obj>& record, ModelLink model)
    : EntityHandle(record, std::move(model)) {}

// Called only for the exceptions it raises; the record itself is not used.
void Objective::_check_obj_inner_valid() const { checkedInstance(); }

double Objective::value() const { return checkedInstance().value(); }
std::string Objective::expr() const { return checkedInstance().bodyText(); }
bool Objective::isScalar() const { return checkedInstance().isConstant(); }
// False stands for any sense other than kMinimize, and an unbound handle raises ValueError instead
// of answering.
bool Objective::minimization() const { return checkedInstance().sense() == core::Obj::kMinimize; }
int Objective::exitcode() const { return checkedInstance().exitCode(); }

std::string Objective::mstatus() const {
  return checkedInstance().stringSuffix(StringSuffix::AStatus);
}
std::string Objective::sstatus() const {
  return checkedInstance().stringSuffix(StringSuffix::SStatus);
}
std::string Objective::message() const {
  return checkedInstance().stringSuffix(StringSuffix::Message);
}
std::string Objective::result() const {
  return checkedInstance().stringSuffix(StringSuffix::Result);
}

// Each variable handle is made from its record and shares this objective's model link, so it fails
// its checks once the model has ended. An objective that refers to no variables gives an empty
// list.
std::vector<Variable> Objective::xref() const {
  std::vector<Variable> variables;
  for (const core::VarPtr& var : checkedInstance().referencedVars())
    variables.emplace_back(var, model());
  return variables;
}

// The objective's indexing sets are not described; the answer is a fixed text.
std::string Objective::getIndexingSets() const {
  checkModel();
  return "TODO";
}

void Objective::restore() { checkedInstance(); }

}  // namespace qarn
