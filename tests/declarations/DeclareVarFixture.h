// Fixture for the variable-declaration tests: a model instance fed with model
// text, and short ways to read back what the declarations made.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

class DeclareVarTest : public ::testing::Test {
 public:
  void run(const std::string& text) { instance_.eval(text); }
  std::string printed(const std::string& text) {
    return qarn_test::captureStdout([&] { run(text); });
  }
  // Every error of a declaration is located at its statement.
  void expectFailure(const std::string& text, ErrorKind kind, const std::string& message) {
    qarn_test::expectLocatedError([&] { run(text); }, kind, message);
  }

  const FlatModel& model() { return instance_.model(); }
  // The scalar variable of that name; fails the test when it is missing.
  const Var& var(const std::string& name) {
    const Var* found = model().variables().find(name);
    if (!found) throw std::runtime_error("no variable " + name);
    return *found;
  }
  // Variable names in the order the declarations added them.
  std::vector<std::string> namesInOrder() {
    std::vector<std::string> names(model().variables().size());
    for (const auto& [name, v] : model().variables())
      names.at(static_cast<size_t>(v->index())) = name;
    return names;
  }
  // The statement's tree, parsed but not run.
  NodePtr parsed(const std::string& text) {
    NodePtr tree;
    instance_.parser().setStatementObserver([&](const NodePtr& root) { tree = root; });
    run(text);
    instance_.parser().setStatementObserver(nullptr);
    return tree;
  }
  SymbolPtr symbol(const std::string& name) { return instance_.symbols().find(name); }
  // The entry keys of a symbol, each in bracketed form.
  std::vector<std::string> keys(const std::string& name) {
    std::vector<std::string> texts;
    for (const EntryPtr& entry : symbol(name)->entries())
      texts.push_back(entry->key().toString(1, false));
    return texts;
  }

  ModelInstance instance_;
};

}  // namespace core
