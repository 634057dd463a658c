// A model for the handle tests: variables declared by model text, and
// constraints and objectives entered through the flat model store together
// with their symbols and "_con" entries, as the constraint statements do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelLookups.h"
#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "instance/ModelInstance.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace qarn_test {

inline core::TuplePtr key(std::vector<int> numbers) {
  return std::make_shared<core::Tuple>(numbers);
}

// x in [0, 10] with value 1; y{i in 1..3} in [i, 5] with value 2 each;
//   c:          x + y[1] <= 4          (scalar)
//   d{i in 1..3}: y[i] >= 1            (three rows d[1], d[2], d[3])
//   e{i in 1..1}: x - y[1] >= -3       (indexed, one row)
//   o:          minimize 3 + 2x        (scalar)
//   p{i in 1..1}: maximize x           (indexed, one objective)
//   z:          minimize 5             (no variables)
class ApiModel {
 public:
  ApiModel() {
    instance.eval("var x >= 0 <= 10; var y{i in 1..3} >= i <= 5;");
    x = var("x");
    for (int i = 1; i <= 3; ++i)
      y.push_back(instance.symbols().find("y")->entries()[i - 1]->asVar());
    x->setValue(1);
    for (const core::VarPtr& each : y) each->setValue(2);

    addConstraint("c", pseudo(), "c", nullptr, term({{1, x}, {1, y[0]}}), core::kUpperOnly, 0, 4);
    for (int i = 1; i <= 3; ++i)
      addConstraint("d", range(3), "d[" + std::to_string(i) + "]", key({i}), term({{1, y[i - 1]}}),
                    core::kLowerOnly, 1, 0);
    addConstraint("e", range(1), "e[1]", key({1}), term({{1, x}, {-1, y[0]}}), core::kLowerOnly, -3,
                  0);

    core::TermPtr cost = term({{2, x}});
    cost->addConstant(3);
    addObjective("o", pseudo(), "o", nullptr, cost);
    addObjective("p", range(1), "p[1]", key({1}), term({{1, x}}))->setSense(core::Obj::kMaximize);
    core::TermPtr five = std::make_shared<core::Term>();
    five->addConstant(5);
    addObjective("z", pseudo(), "z", nullptr, five);
  }

  core::VarPtr var(const std::string& name) { return instance.model().variables().at(name); }

  static core::SetPtr pseudo() { return std::make_shared<core::SetPseudo>(); }
  static core::SetPtr range(int n) { return std::make_shared<core::SetRange>(1, n, 1); }

  static core::TermPtr term(std::initializer_list<std::pair<double, core::VarPtr>> summands) {
    auto sum = std::make_shared<core::Term>();
    for (const auto& [coef, var] : summands) sum->addProduct(var, coef);
    return sum;
  }

  // The row `name` under `key` in the constraint symbol `symbol` (made on first use).
  core::ConsPtr addConstraint(const std::string& symbol, const core::SetPtr& set,
                              const std::string& name, const core::TuplePtr& key,
                              const core::TermPtr& body, int32_t boundKind, double lower,
                              double upper) {
    instance.model().addConstraint(&instance, name, boundKind, 0, body, lower, upper);
    core::ConsPtr row = instance.model().getCons(name);
    row->setIndexTuple(key);
    symbolFor(symbol, core::SymbolKind::Constraint, set)->addEntry(core::makeEntry(key, row));
    instance.constraints().add(row);
    instance.registerConstraint(row);
    return row;
  }

  core::ObjPtr addObjective(const std::string& symbol, const core::SetPtr& set,
                            const std::string& name, const core::TuplePtr& key,
                            const core::TermPtr& body) {
    core::ObjPtr objective = instance.model().addObjective(name, body);
    symbolFor(symbol, core::SymbolKind::Objective, set)->addEntry(core::makeEntry(key, objective));
    return objective;
  }

  core::SymbolPtr symbolFor(const std::string& name, core::SymbolKind kind,
                            const core::SetPtr& set) {
    if (core::SymbolPtr found = instance.symbols().find(name)) return found;
    return instance.symbols().add(name, static_cast<int32_t>(kind), set, 16, nullptr);
  }

  core::ModelInstance instance;
  core::VarPtr x;
  std::vector<core::VarPtr> y;
};

// The model above with its handles looked up by name, as a user's code finds them.
class ApiHandlesTest : public ::testing::Test {
 protected:
  qarn::Constraint constraint(const std::string& name) {
    return qarn::findConstraint(model_.instance, name);
  }
  qarn::Objective objective(const std::string& name) {
    return qarn::findObjective(model_.instance, name);
  }
  qarn::Variable variable(const std::string& name) {
    return qarn::findVariable(model_.instance, name);
  }

  ApiModel model_;
};

}  // namespace qarn_test
