// Constraint handles: the members that read a constraint row.
#include "qarn/Constraint.h"

#include "algebra/Cons.h"
#include "values/Exception.h"

namespace qarn {

using core::NumberSuffix;
using core::StringSuffix;

// The base constructor binds the record only when the symbol has exactly one entry. A symbol with
// 3 entries still gives a handle, but the members below that read a record raise ValueError until
// get() picks an entry.
Constraint::Constraint(const std::shared_ptr<core::Symbol>& symbol, ModelLink model)
    : EntityHandle(symbol, std::move(model)) {}

// A handle made this way has a record and no symbol, so its reads work at once while get() raises
// IndexError.
Constraint::Constraint(const std::shared_ptr<core::Cons>& record, ModelLink model)
    : EntityHandle(record, std::move(model)) {}

// The returned reference is dropped on purpose: the call is made for its checks of the model, the
// handle and the bound record, each of which raises on failure.
void Constraint::_check_cons_inner_valid() const { checkedInstance(); }

// Every read goes through checkedInstance() afresh, so a handle kept after its model has ended
// raises RuntimeError and gives no stale number.
double Constraint::body() const { return checkedInstance().bodyValue(); }
double Constraint::value() const { return body(); }
std::string Constraint::expr() const { return checkedInstance().bodyText(); }

double Constraint::lb() const { return checkedInstance().numberSuffix(NumberSuffix::Lb); }
double Constraint::ub() const { return checkedInstance().numberSuffix(NumberSuffix::Ub); }
double Constraint::lbs() const { return checkedInstance().numberSuffix(NumberSuffix::Lbs); }
double Constraint::ubs() const { return checkedInstance().numberSuffix(NumberSuffix::Ubs); }
double Constraint::lslack() const { return checkedInstance().numberSuffix(NumberSuffix::LSlack); }
double Constraint::uslack() const { return checkedInstance().numberSuffix(NumberSuffix::USlack); }
double Constraint::slack() const { return checkedInstance().numberSuffix(NumberSuffix::Slack); }
double Constraint::dual() const { return checkedInstance().numberSuffix(NumberSuffix::Dual); }
double Constraint::dinit() const { return checkedInstance().numberSuffix(NumberSuffix::DInit); }
double Constraint::dinit0() const { return checkedInstance().numberSuffix(NumberSuffix::DInit0); }
double Constraint::ldual() const { return checkedInstance().numberSuffix(NumberSuffix::LDual); }
double Constraint::udual() const { return checkedInstance().numberSuffix(NumberSuffix::UDual); }

// The suffix read here is AStatus, not one spelled like the method; status() below reads a third
// suffix of its own.
std::string Constraint::mstatus() const {
  return checkedInstance().stringSuffix(StringSuffix::AStatus);
}
std::string Constraint::sstatus() const {
  return checkedInstance().stringSuffix(StringSuffix::SStatus);
}
std::string Constraint::status() const {
  return checkedInstance().stringSuffix(StringSuffix::Status);
}

bool Constraint::isLogical() const {
  checkModel();
  return true;
}

int Constraint::defvar() const {
  _check_valid();
  return 0;
}

void Constraint::drop() { _check_valid(); }
void Constraint::restore() { _check_valid(); }

Constraint& Constraint::setDual(double) {
  checkedInstance();
  return *this;
}

}  // namespace qarn
