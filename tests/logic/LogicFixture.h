// Fixture for the logical constructions: the model-text fixture with the
// auxiliary counters at hand, hand-built code trees run under a statement
// name, and the entries of the builtin symbol "@@".
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../constraints/ConstraintsFixture.h"
#include "algebra/Mono.h"
#include "frontend/BaseParser.h"
#include "interp/CodeNode.h"
#include "interp/ConnameScope.h"

namespace core {

class LogicTest : public ModelTest {
 public:
  // The model's three counters and its record counts: what an error must leave alone.
  struct Counts {
    int32_t auxVariables, auxRows, powers;
    size_t variables, rows;
    bool operator==(const Counts&) const = default;
  };
  Counts counts() {
    return {model().auxVariableCounter(), model().auxConstraintCounter(), model().powerAuxCounter(),
            model().variables().size(), model().constraints().size()};
  }

  VarPtr varPtr(const std::string& name) {
    VarPtr found = model().variables().get(name);
    if (!found) throw std::runtime_error("no variable " + name);
    return found;
  }

  // A leaf node holding `term`.
  NodePtr termLeaf(TermPtr term) {
    NodePtr leaf = CodeNode::create(&instance_.parser(), nullptr, 0);
    leaf->setTerm(std::move(term));
    return leaf;
  }
  // constant + sum of coef * variable.
  TermPtr term(std::initializer_list<std::pair<double, const char*>> summands,
               double constant = 0) {
    auto t = std::make_shared<Term>();
    t->setConstant(constant);
    for (const auto& [coef, name] : summands) t->addProduct(varPtr(name), coef);
    return t;
  }
  NodePtr tree(Instruction instruction, std::vector<NodePtr> children) {
    NodePtr node =
        CodeNode::create(&instance_.parser(), instruction, static_cast<int32_t>(children.size()));
    for (NodePtr& child : children) node->addChild(std::move(child));
    return node;
  }
  // Runs a hand-built tree as the body of statement `name` (its rows are name_1...).
  NodePtr runTree(const std::string& name, const NodePtr& root) {
    ConnameScope scope(&instance_.parser(), name, true);
    return evalNode(root);
  }

  // A row as "+1 a -2 b >= 0": its coefficients sorted by variable name (the
  // texts of auxiliary variables hide their names), then its bounds.
  std::string rowOf(const std::string& name) {
    const Cons& cons = row(name);
    std::vector<std::pair<std::string, double>> entries;
    for (const auto& e : cons.row()) entries.emplace_back(e.var->name(), e.coef);
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const auto& [var, coef] : entries) text += fmt::format("{:+g} {} ", coef, var);
    switch (cons.boundKind()) {
      case kLowerOnly:
        return text + fmt::format(">= {:g}", cons.lower());
      case kUpperOnly:
        return text + fmt::format("<= {:g}", cons.upper());
      case kEqualBounds:
        return text + fmt::format("= {:g}", cons.lower());
      default:
        return text + fmt::format("in [{:g}, {:g}]", cons.lower(), cons.upper());
    }
  }

  // The keys of the "@@" symbol's entries: the auxiliary names without "@@".
  std::vector<std::string> collected() {
    std::vector<std::string> names;
    for (const EntryPtr& entry : symbol("@@")->entries())
      names.push_back(entry->key().toString(0, false));
    return names;
  }
  // The variable of the last "@@" entry: the result of the last logical construction.
  std::string lastCollected() { return "@@" + collected().back(); }
};

}  // namespace core
