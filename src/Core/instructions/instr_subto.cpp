// Constraint statements and their lists: i_subto names the statement and
// runs its body; the list instructions give each member of a block or an
// "and" list an index of its own.
#include <string>
#include <string_view>

#include "algebra/FlatModel.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConditionHandover.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/DeclareSupport.h"
#include "interp/CodeNode.h"
#include "interp/ConnameScope.h"
#include "interp/LocalFrame.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

namespace {

constexpr std::string_view kBlockIndexName = "_auto_index_block";
constexpr std::string_view kAndIndexName = "_auto_index_and";

void evalConditionalMember(const NodePtr& member) {
  enterInstruction(member);
  evalConstraintChoice(member);
}

// Evaluates member `index` of a list; a conditional list goes through
// evalConstraintChoice, as its condition may come out over variables.
[[gnu::always_inline]] inline void evalMember(const NodePtr& node, int32_t index) {
  const NodePtr& member = node->child(index);
  if (member->instruction() != i_expr_if_else) [[likely]]
    node->evalChild(index);
  else
    evalConditionalMember(member);
}

// Evaluates member `index` with `name` bound to `value`; the binding goes
// when the member is done, also on an error.
void evalWithIndex(const NodePtr& node, int32_t index, std::string_view name, int32_t value) {
  const Tuple names(std::vector<ElemPtr>{makeElem(name)});
  const Tuple values(std::vector<ElemPtr>{makeElem(static_cast<double>(value))});
  LocalFrame frame(node->parser(), names, values);
  evalMember(node, index);
}

// Runs the statement body; whatever happens, the entry index is rebuilt and
// the block numbering restarts for the next statement.
class StatementEnd {
 public:
  StatementEnd(BaseParser& parser, SymbolPtr symbol) : parser_(parser), symbol_(std::move(symbol)) {}
  StatementEnd(const StatementEnd&) = delete;
  StatementEnd& operator=(const StatementEnd&) = delete;
  ~StatementEnd() {
    symbol_->rebuildIndex();
    parser_.resetBlockIndex();
  }

 private:
  BaseParser& parser_;
  SymbolPtr symbol_;
};

}  // namespace

const NodePtr& i_subto(const NodePtr& node) {
  std::string name(node->childName(0));
  BaseParser& parser = *node->parser();
  ConnameScope scope(&parser, name, true);
  if (!scope.ok() || statementNameTaken(parser))
    node->raise(ErrorKind::NameError, "duplicate constraint name '{}'", name);
  if (parser.model()->hasObjective(name))
    node->raise(ErrorKind::NameError,
                "duplicate constraint name, same name found in objective list '{}'", name);
  if (name == "_") name = parser.baseName();
  ModelInstance& instance = *parser.instance();
  freeNameOnFailure(instance, name, [&] {
    SymbolPtr symbol = instance.symbols().add(name, static_cast<int32_t>(SymbolKind::Constraint),
                                              std::make_shared<SetPseudo>(), 1, nullptr);
    declareLocated(node, "constraint", 0, [&] {
      StatementEnd end(parser, symbol);
      node->evalChild(1);
    });
  });
  node->setVoid();
  return node;
}

const NodePtr& i_constraint_list(const NodePtr& node) {
  evalMember(node, 0);
  if (node->childCount() >= 3) {
    const bool block = node->childString(2) == "block";
    BaseParser& parser = *node->parser();
    if (block)
      evalWithIndex(node, 1, kBlockIndexName, parser.nextBlockIndex());
    else
      evalWithIndex(node, 1, kAndIndexName, parser.nextAndIndex());
  } else {
    node->evalChild(1);
  }
  node->setVoid();
  return node;
}

const NodePtr& i_constraint_list_inblock_start(const NodePtr& node) {
  evalWithIndex(node, 0, kBlockIndexName, node->parser()->nextBlockIndex());
  node->setVoid();
  return node;
}

const NodePtr& i_constraint_list_and_start(const NodePtr& node) {
  BaseParser& parser = *node->parser();
  evalWithIndex(node, 0, kAndIndexName, parser.nextAndIndex());
  evalWithIndex(node, 1, kAndIndexName, parser.nextAndIndex());
  node->setVoid();
  return node;
}

const NodePtr& i_constraint_block_and(const NodePtr& node) {
  struct ResetAnd {
    BaseParser& parser;
    ~ResetAnd() { parser.resetAndIndex(); }
  } reset{*node->parser()};
  node->evalChild(0);
  node->setVoid();
  return node;
}

}  // namespace core
