// qarn::Objective: a handle on an objective of a model: its value at the
// variables' current values, sense, expression and variables.
//
//   qarn::Objective cost = model.getObjective("cost");
//   std::cout << cost.expr() << " = " << cost.value() << '\n';
//   for (const qarn::Variable& x : cost.xref()) std::cout << x.name() << '\n';
//
// Throws qarn::Exception with the kinds named here and in qarn/EntityHandle.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qarn/EntityHandle.h"

namespace core {
class Obj;
}

namespace qarn {

class Variable;

class Objective : public EntityHandle<Objective, core::Obj> {
 public:
  // A symbol of kind Objective; a scalar symbol with an entry also binds it.
  explicit Objective(const std::shared_ptr<core::Symbol>& symbol, ModelLink model = {});
  explicit Objective(const std::shared_ptr<core::Obj>& record, ModelLink model = {});

  // ValueError "object must be a Objective entity" without a record.
  void _check_obj_inner_valid() const;

  // The whole objective at the variables' current values: its constant and
  // its linear, quadratic and nonlinear parts.
  double value() const;
  std::string expr() const;
  // True without linear, quadratic and nonlinear parts.
  bool isScalar() const;
  bool minimization() const;
  // What the last solve of the model reported: its solve result code (-1
  // before a solve, after one whose solver gave no code and after one that
  // failed before its solver answered), the solver's message ("" before a
  // solve; the error's text after a failed one) and the word for the code:
  // "solved" (0-99), "solved?" (100-199), "infeasible" (200-299),
  // "unbounded" (300-399), "limit" (400-499), "failure" (500-599), "unknown"
  // for any other code, "unsolved" before a solve, "failed" for a solve that
  // loaded no values and gave no code from 200 on.
  int exitcode() const;
  std::string message() const;
  std::string result() const;
  std::string mstatus() const;
  std::string sstatus() const;
  // One variable handle per variable of the linear part, in its order.
  std::vector<Variable> xref() const;
  std::string getIndexingSets() const;
  // Validates the handle and changes nothing.
  void restore();
};

extern template class EntityHandle<Objective, core::Obj>;

}  // namespace qarn
