// Fixture for the model-building tests: a model instance fed with model text,
// and short ways to read back rows, bounds, symbols and assigned terms.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

class ModelTest : public ::testing::Test {
 public:
  void run(const std::string& text) { instance_.eval(text); }
  std::string printed(const std::string& text) {
    return qarn_test::captureStdout([&] { run(text); });
  }
  // Every error of a statement is located at it.
  void expectFailure(const std::string& text, ErrorKind kind, const std::string& message) {
    qarn_test::expectLocatedError([&] { run(text); }, kind, message);
  }
  // Both the parse context (bounds or rows) and the store (simplification).
  void setPresolveLevel(int32_t level) {
    instance_.parser().setPresolveLevel(level);
    instance_.model().setPresolveLevel(level);
  }

  FlatModel& model() { return instance_.model(); }
  const Var& var(const std::string& name) {
    const Var* found = model().variables().find(name);
    if (!found) throw std::runtime_error("no variable " + name);
    return *found;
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
  SymbolPtr symbol(const std::string& name) { return instance_.symbols().find(name); }
  // The entry keys of a symbol, each in bracketed form.
  std::vector<std::string> keys(const std::string& name) {
    std::vector<std::string> texts;
    for (const EntryPtr& entry : symbol(name)->entries())
      texts.push_back(entry->key().toString(1, false));
    return texts;
  }
  // The node an assignment statement bound to `name`.
  NodePtr assigned(const std::string& name) {
    NodePtr node = instance_.parser().SymbolTable::lookup(name).first;
    if (!node) throw std::runtime_error("nothing assigned to " + name);
    return node;
  }
  std::string termText(const std::string& name) { return assigned(name)->asTerm()->toString(); }
  // The statement's tree, parsed but not run.
  NodePtr parsed(const std::string& text) {
    NodePtr tree;
    instance_.parser().setStatementObserver([&](const NodePtr& root) { tree = root; });
    run(text);
    instance_.parser().setStatementObserver(nullptr);
    return tree;
  }

  ModelInstance instance_;
};

}  // namespace core
