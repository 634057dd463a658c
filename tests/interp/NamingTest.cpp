// Constraint naming scopes and the constraint registry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "instance/ModelInstance.h"
#include "interp/ConnameScope.h"
#include "interp/ConstraintRegistry.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

class NamingTest : public ::testing::Test {
 protected:
  BaseParser& parser() { return instance_.parser(); }

  // The names of `rows` rows made in a scope named `name`, as the constraint
  // instructions take them.
  std::vector<std::string> rowNames(const std::string& name, int rows, int32_t* ok = nullptr) {
    // The scope guard lives as long as this function, so the base name is cleared before the
    // caller sees the names.
    ConnameScope scope(&parser(), name, true);
    if (ok) *ok = scope.ok();
    std::vector<std::string> names;
    for (int i = 0; i < rows; ++i) {
      names.push_back(parser().currentName(parser()));
      // Moves the row counter on; without it each row would get the same name.
      parser().advance();
    }
    return names;
  }

  ModelInstance instance_;
};

TEST_F(NamingTest, RowsAreNumberedPerStatementAndClashesAreReported) {
  // Starts at -1, a value the scope does not report in these tests, so reading 1 proves that it
  // was written.
  int32_t ok = -1;
  EXPECT_EQ(rowNames("c", 3, &ok), (std::vector<std::string>{"c_1", "c_2", "c_3"}));
  EXPECT_EQ(ok, 1);

  // A clash with an existing constraint shows only in ok. The row names are still formed as
  // before, here "c_1" again.
  instance_.model().newCons("c_1");
  EXPECT_EQ(rowNames("c", 1, &ok), std::vector<std::string>{"c_1"});
  EXPECT_EQ(ok, 0);

  // The second candidate, base + "_1_a_0", also counts as taken.
  instance_.model().newCons("d_1_a_0");
  EXPECT_EQ(rowNames("d", 1, &ok), std::vector<std::string>{"d_1"});
  EXPECT_EQ(ok, 0);
}

TEST_F(NamingTest, AnonymousBasesAreNumberedInStatementOrder) {
  // A base of exactly "_" is replaced by a generated one with a statement number, followed by the
  // row number: the second statement's first row ends in 2_1. The base "__" is kept, and "__" +
  // "_1" gives "___1".
  EXPECT_EQ(rowNames("_", 2),
            (std::vector<std::string>{"_QARN_ANON_CONS_1_1", "_QARN_ANON_CONS_1_2"}));
  EXPECT_EQ(rowNames("_", 1), std::vector<std::string>{"_QARN_ANON_CONS_2_1"});
  EXPECT_EQ(rowNames("__", 1), std::vector<std::string>{"___1"});  // not anonymous
  EXPECT_EQ(parser().anonymousCount(), 2);
}

TEST_F(NamingTest, ClosingTheScopeClearsTheNamesAlsoOnError) {
  try {
    ConnameScope scope(&parser(), "c", true);
    EXPECT_EQ(parser().baseName(), "c");
    // Moves the counter from 1 to 2, which explains the "_2" seen after the scope has closed:
    // empty base, "_", then 2.
    parser().advance();
    throw std::runtime_error("row failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(parser().baseName(), "");
  EXPECT_EQ(parser().currentName(), "_2");  // the counter keeps its value

  // An inactive scope sets no base name and reports 0, so a 0 alone does not prove a name clash.
  ConnameScope inactive(&parser(), "x", false);
  EXPECT_EQ(inactive.ok(), 0);
  EXPECT_EQ(parser().baseName(), "");
}

TEST_F(NamingTest, RegistryNumbersRecordsInCreationOrder) {
  ConstraintRegistry& registry = instance_.constraints();
  EXPECT_EQ(registry.count(), 0u);
  auto index = std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(4.0)});
  ConsPtr first = registry.create("c", index);
  EXPECT_EQ(registry.count(), 1u);
  EXPECT_EQ(registry.find(1), first);
  EXPECT_EQ(first->name(), "c");
  EXPECT_EQ(first->indexTuple(), index);  // shared, not copied

  // A record made elsewhere can be added too and takes the next number. Numbers start at 1, so
  // with two records both 0 and 3 find nothing.
  auto second = std::make_shared<Cons>("d");
  registry.add(second);
  EXPECT_EQ(registry.find(2), second);
  EXPECT_FALSE(registry.find(0));
  EXPECT_FALSE(registry.find(3));

  // Neither create nor add sets the last record; that takes an explicit setLast.
  EXPECT_FALSE(registry.last());
  registry.setLast(first);
  EXPECT_EQ(registry.last(), first);
}

}  // namespace
}  // namespace core
