// A model instance that runs model text, for the set and parameter
// declaration tests: output capture, located-error checks, symbol lookups and
// statements parsed but not run, whose trees a test may change before running.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SetMembers.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

class DeclareDataTest : public ::testing::Test {
 protected:
  // Runs the text and returns what it printed; an error is reported as the output.
  std::string run(const std::string& text) {
    return qarn_test::captureStdout([&] { evalReportingErrors(text); });
  }
  // Runs the text and returns what it wrote to standard error.
  std::string runForWarnings(const std::string& text) {
    return qarn_test::captureStderr([&] { evalReportingErrors(text); });
  }
  void evalReportingErrors(const std::string& text) {
    try {
      instance_.eval(text);
    } catch (const Exception& e) {
      ADD_FAILURE() << text << "\n" << e.what();
    }
  }
  void expectFailure(const std::string& text, ErrorKind kind, const std::string& message) {
    SCOPED_TRACE(text);
    qarn_test::expectLocatedError([&] { instance_.eval(text); }, kind, message);
  }
  // The statement's tree, parsed but not run.
  NodePtr parse(const std::string& text) {
    NodePtr tree;
    instance_.parser().setStatementObserver([&](const NodePtr& statement) { tree = statement; });
    instance_.eval(text);
    instance_.parser().setStatementObserver(nullptr);
    return tree;
  }
  SymbolPtr symbol(const std::string& name) { return instance_.symbols().find(name); }
  // The members of a symbol's index set, as qarn_test::members writes them.
  std::string indexMembers(const std::string& name) {
    SymbolPtr found = symbol(name);
    if (!found) return "(no symbol)";
    return qarn_test::members(*found->indexSet());
  }
  // The symbol's entries in order, "[key] -> value" separated by "; ".
  std::string entries(const std::string& name) {
    SymbolPtr found = symbol(name);
    if (!found) return "(no symbol)";
    std::string text;
    for (const EntryPtr& entry : found->entries()) {
      if (!text.empty()) text += "; ";
      text += entry->toString(1);
    }
    return text;
  }
  // A leaf holding a value a test builds by hand.
  NodePtr leaf() { return CodeNode::create(&instance_.parser(), nullptr, 0); }

  ModelInstance instance_;
};

}  // namespace core
