// Fixture for the model-building tests: a model instance fed with model text,
// and short ways to read back rows, bounds, symbols and assigned terms.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTextFixture.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"

namespace core {

class ModelTest : public qarn_test::ModelTextTest {
 public:
  // Both the parse context (bounds or rows) and the store (simplification).
  void setPresolveLevel(int32_t level) {
    instance_.parser().setPresolveLevel(level);
    instance_.model().setPresolveLevel(level);
  }

  const Cons& row(const std::string& name) {
    ConsPtr cons = model().getConstraint(name);
    if (!cons) throw std::runtime_error("no row " + name);
    return *cons;
  }
  std::string rowText(const std::string& name) { return row(name).toString(); }
  std::vector<std::string> rowNames() {
    std::vector<std::string> names;
    for (const auto& [name, cons] : model().constraints()) names.push_back(name);
    return names;
  }
  std::vector<std::string> variableNames() {
    std::vector<std::string> names;
    for (const auto& [name, v] : model().variables()) names.push_back(name);
    return names;
  }
  // The node an assignment statement bound to `name`.
  NodePtr assigned(const std::string& name) {
    NodePtr node = instance_.parser().SymbolTable::lookup(name).first;
    if (!node) throw std::runtime_error("nothing assigned to " + name);
    return node;
  }
  std::string termText(const std::string& name) { return assigned(name)->asTerm()->toString(); }
};

}  // namespace core
