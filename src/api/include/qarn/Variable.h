// qarn::Variable: a handle on a variable symbol of a model and on its scalar
// records: values, start values, bounds, type, index and fixing.
//
//   qarn::Variable x = model.getVariable("x");
//   x.lb(1.0).ub(4.0);                      // reaches the next solve
//   x.fix(2.0);                             // every instance of x
//   std::cout << x.get(0).value() << '\n';
//
// Throws qarn::Exception with the kinds named here and in qarn/EntityHandle.h.
#pragma once

#include <memory>
#include <string>

#include "qarn/EntityHandle.h"
#include "qarn/Tuple.h"

namespace core {
class Var;
}

namespace qarn {

namespace var {
enum Integrality { CONTINUOUS, INTEGER, BINARY, IMPLICIT, AUXILIARY };
}

class Variable : public EntityHandle<Variable, core::Var> {
 public:
  // A symbol of kind Var or VarSolved; a scalar symbol with an entry also binds it.
  explicit Variable(const std::shared_ptr<core::Symbol>& symbol, ModelLink model = {});
  explicit Variable(const std::shared_ptr<core::Var>& record, ModelLink model = {});

  // ValueError "object must be a variable entity" without a record.
  void _check_var_inner_valid() const;

  // The value: the last solve's (0 where it loaded none), or one set since.
  double value() const;
  // A value set here holds until the next solve, which first sets every
  // value to 0 again, whether it then loads values or fails.
  Variable& setValue(double value);
  double init() const;
  // The start value; the declared one (init0) stays. ValueError "start value
  // of variable '<name>' is NaN" for a NaN.
  Variable& init(double value);
  double init0() const;
  double lb() const;
  Variable& lb(double value);
  double ub() const;
  Variable& ub(double value);
  double lb0() const;
  double ub0() const;
  double lb1() const;
  double ub1() const;
  double lb2() const;
  double ub2() const;
  // These five raise NotImplementedError: the record does not keep them.
  double lrc() const;
  double urc() const;
  double rc() const;
  double dual() const;
  int defeqn() const;
  var::Integrality integrality() const;
  // The record's own index key (an empty tuple when it has none).
  Tuple index() const;
  using EntityHandle::name;
  // Renames the record; listings keep the order of the old name.
  Variable& name(const std::string& name);
  std::string astatus() const;
  std::string sstatus() const;
  std::string status() const;

  // Fixing and unfixing act on every instance of a symbol, else on the one
  // record. Each fix saves the bounds it replaces; unfix restores them.
  Variable& fix();
  Variable& fix(double value);
  Variable& unfix();

 private:
  template <typename Action>
  Variable& forEachRecord(Action action);
};

extern template class EntityHandle<Variable, core::Var>;

}  // namespace qarn
