// A model instance fed with model text, and short ways to read back what the
// statements made: variables, symbols with their entry keys, parsed trees.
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

namespace qarn_test {

// What running `text` in `model` printed or, when it failed, the error's kind
// and message without the statement's place.
inline std::string printedOrError(core::ModelInstance& model, const std::string& text) {
  std::string error;
  std::string printed = captureStdout([&] {
    try {
      model.eval(text);
    } catch (const core::Exception& e) {
      error = std::string(core::errorKindName(e.kind())) + ": " + e.message();
    }
  });
  return error.empty() ? printed : error;
}

class ModelTextTest : public ::testing::Test {
 public:
  void run(const std::string& text) { instance_.eval(text); }
  std::string printed(const std::string& text) {
    return captureStdout([&] { run(text); });
  }
  // Every error of a statement is located at it.
  void expectFailure(const std::string& text, core::ErrorKind kind, const std::string& message) {
    expectLocatedError([&] { run(text); }, kind, message);
  }

  core::FlatModel& model() { return instance_.model(); }
  // The scalar variable of that name; fails the test when it is missing.
  const core::Var& var(const std::string& name) {
    const core::Var* found = model().variables().find(name);
    if (!found) throw std::runtime_error("no variable " + name);
    return *found;
  }
  core::SymbolPtr symbol(const std::string& name) { return instance_.symbols().find(name); }
  // The entry keys of a symbol, each in bracketed form.
  std::vector<std::string> keys(const std::string& name) {
    std::vector<std::string> texts;
    for (const core::EntryPtr& entry : symbol(name)->entries())
      texts.push_back(entry->key().toString(1, false));
    return texts;
  }
  // The statement's tree, parsed but not run.
  core::NodePtr parsed(const std::string& text) {
    core::NodePtr tree;
    instance_.parser().setStatementObserver([&](const core::NodePtr& root) { tree = root; });
    run(text);
    instance_.parser().setStatementObserver(nullptr);
    return tree;
  }

  core::ModelInstance instance_;
};

}  // namespace qarn_test
