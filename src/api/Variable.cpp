// Variable handles: the members that read and change variable records.
#include "qarn/Variable.h"

#include "algebra/Var.h"
#include "interp/Bound.h"
#include "values/Exception.h"
#include "values/Tuple.h"

namespace qarn {

using core::NumberSuffix;
using core::StringSuffix;

Variable::Variable(const std::shared_ptr<core::Symbol>& symbol, ModelLink model)
    : EntityHandle(symbol, std::move(model)) {}

Variable::Variable(const std::shared_ptr<core::Var>& record, ModelLink model)
    : EntityHandle(record, std::move(model)) {}

// Called only for its exceptions; the record it answers is dropped.
void Variable::_check_var_inner_valid() const { checkedInstance(); }

// --- values and bounds -----------------------------------------------------------

double Variable::value() const { return checkedInstance().value(); }

// Like the other setters it returns the handle itself, which is what lets calls chain, as in
// x.lb(1.0).ub(4.0).
Variable& Variable::setValue(double value) {
  checkedInstance().setValue(value);
  return *this;
}

// The getters go through checkedInstance(), so a handle that has a symbol but no record raises
// ValueError instead of dereferencing null.
double Variable::init() const { return checkedInstance().numberSuffix(NumberSuffix::Init); }

Variable& Variable::init(double value) {
  checkedInstance().changeInit(value);
  return *this;
}

double Variable::init0() const { return checkedInstance().numberSuffix(NumberSuffix::Init0); }
double Variable::lb() const { return checkedInstance().numberSuffix(NumberSuffix::Lb); }
double Variable::ub() const { return checkedInstance().numberSuffix(NumberSuffix::Ub); }

// The bound kind follows, so the next write sees the new bound.
Variable& Variable::lb(double value) {
  checkedInstance().tightenLowerBound(core::Bound::finite(value), true);
  return *this;
}

Variable& Variable::ub(double value) {
  checkedInstance().tightenUpperBound(core::Bound::finite(value), true);
  return *this;
}

double Variable::lb0() const { return checkedInstance().numberSuffix(NumberSuffix::Lb0); }
double Variable::ub0() const { return checkedInstance().numberSuffix(NumberSuffix::Ub0); }
double Variable::lb1() const { return checkedInstance().numberSuffix(NumberSuffix::Lb1); }
double Variable::ub1() const { return checkedInstance().numberSuffix(NumberSuffix::Ub1); }
double Variable::lb2() const { return checkedInstance().numberSuffix(NumberSuffix::Lb2); }
double Variable::ub2() const { return checkedInstance().numberSuffix(NumberSuffix::Ub2); }
// From here to defeqn() the NotImplementedError comes out of numberSuffix(); the handle is
// validated first, so an unbound one raises ValueError instead.
double Variable::lrc() const { return checkedInstance().numberSuffix(NumberSuffix::Lrc); }
double Variable::urc() const { return checkedInstance().numberSuffix(NumberSuffix::Urc); }
double Variable::rc() const { return checkedInstance().numberSuffix(NumberSuffix::Rc); }
double Variable::dual() const { return checkedInstance().numberSuffix(NumberSuffix::Dual); }

int Variable::defeqn() const {
  return static_cast<int>(checkedInstance().numberSuffix(NumberSuffix::DefEqn));
}

// --- type, key, name, status -----------------------------------------------------

var::Integrality Variable::integrality() const {
  // The cast checks nothing: it relies on varClass() numbering its classes as Integrality does,
  // from CONTINUOUS 0 to AUXILIARY 4. Change both together.
  return static_cast<var::Integrality>(checkedInstance().varClass());
}

Tuple Variable::index() const {
  const core::TuplePtr key = checkedInstance().indexTuple();
  // A record without a key gets a fresh empty tuple, because the members of Tuple dereference
  // their pointer unchecked. Otherwise the result shares the key that the record handed out.
  return Tuple(key ? key : std::make_shared<core::Tuple>());
}

Variable& Variable::name(const std::string& name) {
  checkedInstance().rename(name);
  return *this;
}

std::string Variable::astatus() const {
  return checkedInstance().stringSuffix(StringSuffix::AStatus);
}
std::string Variable::sstatus() const {
  return checkedInstance().stringSuffix(StringSuffix::SStatus);
}
std::string Variable::status() const {
  return checkedInstance().stringSuffix(StringSuffix::Status);
}

// --- fixing ----------------------------------------------------------------------

// Every instance of the symbol in entry order, else the one record. An
// entry that is not a variable stops the walk with TypeError; the records
// before it keep the change.
template <typename Action>
Variable& Variable::forEachRecord(Action action) {
  // The weaker check is deliberate in effect: a handle with only a symbol is accepted here, where
  // checkedInstance() would refuse it.
  _check_valid();
  // The symbol wins even when a record is bound too. Fixing a symbol handle with three entries
  // changes three records, while x.get(1) has no symbol and changes one.
  if (symbol()) {
    // Dereferencing the iterator builds a new handle for the entry, and its kind check is what
    // raises the TypeError. The const applies to the handle, not to the record it points to. A
    // symbol without entries runs the action zero times.
    for (const Variable& each : *this) action(*each.instance());
  } else {
    // _check_valid() has passed and there is no symbol, so a record must be bound.
    action(*instance());
  }
  return *this;
}

Variable& Variable::fix() {
  // init() is read inside the action, so each record is fixed at its own start value: records
  // starting at 1 and 5 are fixed at 1 and 5.
  return forEachRecord([](core::Var& var) { var.refixAt(var.init()); });
}

Variable& Variable::fix(double value) {
  // Here one number, captured by copy, goes to every record visited.
  return forEachRecord([value](core::Var& var) { var.refixAt(value); });
}

Variable& Variable::unfix() {
  return forEachRecord([](core::Var& var) { var.unfix(); });
}

}  // namespace qarn
