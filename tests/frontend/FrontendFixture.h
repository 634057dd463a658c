// Shared fixture of the front-end tests: a model instance to run model text
// in, and helpers that scan, parse without running, and catch errors.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestSupport.h"
#include "frontend/BaseParser.h"
#include "frontend/Scanner.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/Exception.h"

namespace core {

class FrontendTest : public ::testing::Test {
 protected:
  BaseParser& parser() { return model_.parser(); }
  ModelInstance& model() { return model_; }

  // Runs model text through the model instance, as a user's text is run.
  void run(const std::string& text) { model_.eval(text); }

  // The dumps of the top-level statements of `text`, parsed but not run.
  std::string trees(const std::string& text) {
    parser().setStatementObserver([](const NodePtr& tree) { tree->dump(0); });
    std::string out = qarn_test::captureStdout([&] { run(text); });
    parser().setStatementObserver(nullptr);
    return out;
  }

  // The first top-level statement of `text`, parsed but not run.
  NodePtr firstTree(const std::string& text) {
    NodePtr first;
    parser().setStatementObserver([&](const NodePtr& tree) {
      if (!first) first = tree;
    });
    run(text);
    parser().setStatementObserver(nullptr);
    return first;
  }

  // The displayed text of the core::Exception that running `text` raises.
  std::string errorOf(const std::string& text) {
    try {
      run(text);
    } catch (const Exception& e) {
      return e.what();
    }
    return "no error";
  }

  // The tokens of `text`, by grammar name, separated by blanks.
  std::string tokens(const std::string& text) {
    auto source = std::make_shared<Stmt>("tokens", text, 1);
    parser().setCurrentStmt(source);
    std::istringstream input(text);
    Scanner scanner(parser(), input);
    std::string names;
    while (true) {
      Parser::symbol_type token = scanner.lex();
      if (token.kind() == Parser::symbol_kind::S_YYEOF) break;
      if (!names.empty()) names += ' ';
      names += token.name();
    }
    return names;
  }

 private:
  ModelInstance model_;
};

}  // namespace core
