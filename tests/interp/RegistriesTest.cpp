// Defines, the symbol registry, the model instance's builtin symbols and the
// parse context's action controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "algebra/Cons.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "interp/Define.h"
#include "interp/DefineManager.h"
#include "interp/SymbolRegistry.h"
#include "sets/SimpleSets.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

TEST(DefineManagerTest, AddFindAndReplace) {
  DefineManager defines;
  EXPECT_FALSE(defines.find("f"));
  DefinePtr first = defines.add("f", Define::kPending);
  EXPECT_EQ(defines.find("f"), first);
  EXPECT_EQ(first->name(), "f");
  EXPECT_EQ(first->kind(), Define::kPending);
  EXPECT_FALSE(first->params());
  EXPECT_FALSE(first->body());

  // Adding under a known name puts a new define in its place, so the count stays 1. The handle in
  // first still owns the old one.
  DefinePtr second = defines.add("f", Define::kSet);
  EXPECT_EQ(defines.find("f"), second);
  EXPECT_EQ(defines.defineCount(), 1u);
}

TEST(DefineManagerTest, RecursiveDefineIsFreedWithTheManager) {
  // A body that refers to its own define forms a cycle of shared pointers.
  std::weak_ptr<Define> watch;
  {
    // Declared before the local pointers, so it is destroyed after them. By then only the cycle
    // from define to body and back keeps the define alive, and the manager has to break it for the
    // weak pointer to expire.
    DefineManager defines;
    DefinePtr define = defines.add("f", Define::kConstant);
    NodePtr body = CodeNode::createDef(nullptr, define);
    define->setBody(body);
    watch = define;
  }
  EXPECT_TRUE(watch.expired());
}

TEST(SymbolRegistryTest, SymbolsAndNameKinds) {
  SymbolRegistry registry;
  auto pseudo = std::make_shared<SetPseudo>();
  SymbolPtr first = registry.add("p", static_cast<int32_t>(SymbolKind::Numb), pseudo, 1, nullptr);
  EXPECT_EQ(registry.find("p"), first);
  EXPECT_EQ(first->name(), "p");
  EXPECT_EQ(first->indexSet(), pseudo);
  // The new symbol replaces the old one under the same name although its kind differs, so the
  // registry still holds one symbol.
  SymbolPtr second = registry.add("p", static_cast<int32_t>(SymbolKind::Set), pseudo, 1, nullptr);
  EXPECT_EQ(registry.find("p"), second);
  EXPECT_EQ(registry.symbols().size(), 1u);
  EXPECT_FALSE(registry.find("q"));

  // An unknown name has kind 0, and a later setNameKind overwrites an earlier one.
  EXPECT_EQ(registry.nameKind("x"), 0);
  registry.setNameKind("x", 2);
  registry.setNameKind("x", 4);
  EXPECT_EQ(registry.nameKind("x"), 4);
}

TEST(ModelInstanceSymbolsTest, BuiltinSymbolsAndDisplayOrder) {
  ModelInstance instance;
  SymbolRegistry& symbols = instance.symbols();
  // A new instance already holds three builtin symbols. _ncons starts with one entry, stored under
  // the empty key with the value 0.
  ASSERT_EQ(symbols.symbols().size(), 3u);
  EXPECT_EQ(symbols.find("@@")->kind(), static_cast<int32_t>(SymbolKind::Var));
  EXPECT_EQ(symbols.find("_con")->kind(), static_cast<int32_t>(SymbolKind::Constraint));
  SymbolPtr count = symbols.find("_ncons");
  ASSERT_EQ(count->entries().size(), 1u);
  EXPECT_TRUE(count->entries()[0]->key().empty());
  EXPECT_EQ(count->entries()[0]->asNumber(), 0);

  auto pseudo = std::make_shared<SetPseudo>();
  // b is added before a, so their order in the display shows that symbols are listed by name and
  // not in order of creation.
  symbols.add("b", static_cast<int32_t>(SymbolKind::Numb), pseudo, 1, nullptr);
  symbols.add("a", static_cast<int32_t>(SymbolKind::Numb), pseudo, 1, nullptr);
  std::string text = symbols.displayAll();
  size_t at = text.find("Name  : @@\n");
  size_t con = text.find("Name  : _con\n");
  size_t ncons = text.find("Name  : _ncons\n");
  size_t a = text.find("Name  : a\n");
  size_t b = text.find("Name  : b\n");
  // Checking b alone is enough: npos is the largest size_t, so if an earlier name were missing,
  // the chain of comparisons below would fail.
  ASSERT_NE(b, std::string::npos);
  EXPECT_TRUE(at < con && con < ncons && ncons < a && a < b) << text;
  EXPECT_EQ(SymbolRegistry().displayAll(), "");
}

TEST(ModelInstanceSymbolsTest, RegisteredConstraintsAreNumberedUnderTheBuiltins) {
  ModelInstance instance;
  std::vector<ConsPtr> made;
  for (const char* name : {"c_1", "c_2", "d_1"}) {
    made.push_back(instance.constraints().create(name, std::make_shared<Tuple>()));
    // Creating a record and registering it are separate steps. This second one adds the constraint
    // to _con under the next number and brings the count in _ncons up to date.
    instance.registerConstraint(made.back());
  }
  SymbolPtr all = instance.symbols().find("_con");
  ASSERT_EQ(all->entries().size(), 3u);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(all->entries()[i]->key().toString(0, false), std::to_string(i + 1));
    // Keys count from 1 while made counts from 0, hence i + 1: made[0] is found under key 1.
    EXPECT_EQ(all->findEntry(Tuple(std::vector<int>{static_cast<int>(i + 1)}))->asCons(), made[i]);
  }
  SymbolPtr count = instance.symbols().find("_ncons");
  ASSERT_EQ(count->entries().size(), 1u);
  // The count is updated in its single entry: after three registrations there is still one entry,
  // now holding 3.
  EXPECT_EQ(count->findEntry(Tuple())->asNumber(), 3);
}

TEST(ModelInstanceSymbolsTest, ModelSymbolsUnderBuiltinNamesDoNotBreakTheCount) {
  ModelInstance instance;
  auto pseudo = std::make_shared<SetPseudo>();
  // Takes the place of the builtin count with a symbol of another kind. Registering a constraint
  // must then leave the model's own _ncons and _con without entries, and must not fail.
  SymbolPtr own =
      instance.symbols().add("_ncons", static_cast<int32_t>(SymbolKind::Strg), pseudo, 1, nullptr);
  instance.symbols().add("_con", static_cast<int32_t>(SymbolKind::Numb), pseudo, 1, nullptr);
  instance.registerConstraint(instance.constraints().create("c_1", std::make_shared<Tuple>()));
  EXPECT_TRUE(own->entries().empty());
  EXPECT_TRUE(instance.symbols().find("_con")->entries().empty());
}

TEST(ParseContextTest, ManagersStartEmpty) {
  ModelInstance instance;
  BaseParser& parser = instance.parser();
  EXPECT_EQ(parser.statementKind(), 0);
  EXPECT_EQ(parser.getModelMode(), 0);
  EXPECT_EQ(parser.presolveLevel(), 0);
  parser.setModelMode(1);
  EXPECT_EQ(parser.getModelMode(), 1);
  // One scope is open from the start, the global one, and its index is 0. Local bindings are
  // counted separately and start at none.
  EXPECT_EQ(parser.scopeCount(), 1u);
  EXPECT_EQ(parser.currentScope(), 0u);
  EXPECT_EQ(parser.bindingCount(), 0u);
  // Row numbering begins at 1, which is why the first row of a constraint named c is c_1.
  EXPECT_EQ(parser.counter(), 1);
  EXPECT_EQ(parser.namingMode(), 1);
  EXPECT_EQ(parser.baseName(), "");
  EXPECT_EQ(parser.defineCount(), 0u);
}

}  // namespace
}  // namespace core
