// qarn::Constraint: a handle on a constraint symbol of a model and on its
// scalar rows: bounds, body value, slacks, dual value and status words.
//
//   qarn::Constraint c = model.getConstraint("capacity");
//   for (const qarn::Constraint& row : c)
//     std::cout << row.name() << ' ' << row.body() << ' ' << row.dual() << '\n';
//   double room = c.get(0).uslack();
//
// Throws qarn::Exception with the kinds named here and in qarn/EntityHandle.h.
#pragma once

#include <memory>
#include <string>

#include "qarn/EntityHandle.h"

namespace core {
class Cons;
}

namespace qarn {

class Constraint : public EntityHandle<Constraint, core::Cons> {
 public:
  // A symbol of kind Constraint; a symbol with exactly one entry also binds
  // that entry's row.
  explicit Constraint(const std::shared_ptr<core::Symbol>& symbol, ModelLink model = {});
  explicit Constraint(const std::shared_ptr<core::Cons>& record, ModelLink model = {});

  // ValueError "object must be a Constraint entity" without a row.
  void _check_cons_inner_valid() const;

  // The body at the variables' current values, nonlinear parts included.
  double body() const;
  double value() const;
  std::string expr() const;
  double lb() const;
  double ub() const;
  double lbs() const;
  double ubs() const;
  double lslack() const;
  double uslack() const;
  double slack() const;
  double dual() const;
  // These four raise NotImplementedError: the row does not keep them.
  double dinit() const;
  double dinit0() const;
  double ldual() const;
  double udual() const;
  std::string mstatus() const;
  std::string sstatus() const;
  std::string status() const;
  bool isLogical() const;
  int defvar() const;
  // drop, restore and setDual validate the handle and change nothing.
  void drop();
  void restore();
  Constraint& setDual(double value);
};

extern template class EntityHandle<Constraint, core::Cons>;

}  // namespace qarn
