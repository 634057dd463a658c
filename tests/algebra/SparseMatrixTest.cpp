/*
 * Checks the sparse matrix that a FlatModel keeps as linked entries. Each entry sits in two lists
 * at once, that of its row and that of its variable's column, and new entries go to the head of
 * both. Entries are drawn from a pool that grows by blocks and hands freed ones out again, so the
 * tests follow addresses and block counts as well as list contents. Adding, removing, taking back
 * a statement and destroying the model must all leave links and stored lengths in agreement.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AlgebraFixtures.h"
#include "algebra/FlatModel.h"
#include "values/StatementJournal.h"

using namespace core;
using qarn_test::makeVar;

namespace {

std::vector<std::string> rowVars(const Cons& c) {
  std::vector<std::string> names;
  for (const Nonzero& e : c.row()) names.push_back(e.var->name());
  return names;
}

std::vector<std::string> columnRows(const Var& v) {
  std::vector<std::string> names;
  for (const Nonzero& e : v.column()) names.push_back(e.row->name());
  return names;
}

// Checks a row's length and, for the column of each of its entries, that the
// entry is in it and the length.
void expectConsistentRow(const Cons& c) {
  int32_t count = 0;
  // Counting follows the raw links, so a wrong stored length or a broken link shows up as a
  // mismatch at the end.
  for (const Nonzero* e = c.rowHead(); e; e = e->nextInRow(), ++count) {
    EXPECT_EQ(e->row, &c);
    int32_t columnCount = 0;
    bool found = false;
    for (const Nonzero* f = e->var->columnHead(); f; f = f->nextInColumn(), ++columnCount) {
      EXPECT_EQ(f->var, e->var);
      // The comparison is by address: the very same entry must be reached from its row and from
      // its column, not one with equal contents.
      found = found || f == e;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(columnCount, e->var->columnLength());
  }
  EXPECT_EQ(count, c.rowLength());
}

class SparseMatrixTest : public ::testing::Test {
 protected:
  // The model must stay the first member, because the initializers below call it and members are
  // built in the order of declaration.
  FlatModel model{"m"};
  VarPtr x = model.newVar("x");
  VarPtr y = model.newVar("y");
  VarPtr z = model.newVar("z");
  ConsPtr c = model.newCons("c");
  ConsPtr d = model.newCons("d");
};

TEST_F(SparseMatrixTest, ListsReadNewestFirst) {
  model.addNonzero(*c, x, 1);
  model.addNonzero(*c, y, 2);
  model.addNonzero(*d, x, 3);
  model.addNonzero(*c, z, 4);
  EXPECT_EQ(rowVars(*c), (std::vector<std::string>{"z", "y", "x"}));
  EXPECT_EQ(columnRows(*x), (std::vector<std::string>{"d", "c"}));
  EXPECT_EQ(x->columnLength(), 2);
  EXPECT_EQ(model.nonzeroCount(), 4);
  expectConsistentRow(*c);

  // Found through the row (shorter) and through the column (shorter or tie).
  EXPECT_EQ(model.findNonzero(*d, *x)->coef, 3);
  EXPECT_EQ(model.findNonzero(*c, *z)->coef, 4);
  EXPECT_EQ(model.findNonzero(*c, *x)->coef, 1);
  EXPECT_EQ(model.findNonzero(*d, *y), nullptr);
}

TEST_F(SparseMatrixTest, RemoveRelinksAndReusesTheEntry) {
  model.addNonzero(*c, x, 1);
  model.addNonzero(*d, x, 2);
  Nonzero* head = model.addNonzero(*c, y, 3);
  model.addNonzero(*c, z, 4);
  // The entry was at the head of c's row when added and lies between z and x now. Its address has
  // not changed, as later additions do not move entries.
  Nonzero* middle = model.findNonzero(*c, *y);
  ASSERT_EQ(middle, head);
  model.removeNonzero(middle);
  EXPECT_EQ(rowVars(*c), (std::vector<std::string>{"z", "x"}));
  expectConsistentRow(*c);

  Nonzero* columnHead = model.findNonzero(*d, *x);
  model.removeNonzero(columnHead);  // the head of x's column and d's only entry
  EXPECT_EQ(columnRows(*x), (std::vector<std::string>{"c"}));
  EXPECT_EQ(d->rowHead(), nullptr);
  EXPECT_EQ(d->rowLength(), 0);

  // The most recently freed entry comes back first.
  EXPECT_EQ(model.addNonzero(*d, z, 5), columnHead);
  EXPECT_EQ(model.addNonzero(*d, y, 6), middle);
  EXPECT_EQ(model.nonzeroCount(), 4);
}

// Columns link forward only: an entry below the head of its column is
// unlinked through the entry above it.
TEST_F(SparseMatrixTest, RemovingBelowTheHeadOfAColumn) {
  ConsPtr e = model.newCons("e");
  model.addNonzero(*c, x, 1);
  model.addNonzero(*e, x, 7);
  model.addNonzero(*e, y, 8);
  model.addNonzero(*d, x, 9);
  EXPECT_EQ(columnRows(*x), (std::vector<std::string>{"d", "e", "c"}));
  model.removeNonzero(model.findNonzero(*e, *x));
  EXPECT_EQ(columnRows(*x), (std::vector<std::string>{"d", "c"}));
  expectConsistentRow(*d);
  // The first removal left c's entry directly below d's, so this one depends on the link that was
  // just repaired.
  model.removeNonzero(model.findNonzero(*c, *x));
  EXPECT_EQ(columnRows(*x), (std::vector<std::string>{"d"}));
  EXPECT_EQ(c->rowLength(), 0);
  EXPECT_EQ(rowVars(*e), (std::vector<std::string>{"y"}));
  EXPECT_EQ(x->columnLength(), 1);
  EXPECT_EQ(model.nonzeroCount(), 2);
}

TEST_F(SparseMatrixTest, TheEntryAfterAFullBlockOpensASecondBlock) {
  constexpr int kBlock = EntryPool<Nonzero>::kBlockSize;
  std::vector<VarPtr> vars;
  for (int i = 0; i <= kBlock; ++i) vars.push_back(model.newVar("v" + std::to_string(i)));
  // Each coefficient equals the variable's index, which lets the lookups below tell the entries
  // apart.
  for (int i = 0; i < kBlock; ++i) model.addNonzero(*c, vars[i], i);
  EXPECT_EQ(model.nonzeroPool().blockCount(), 1u);
  // The block is exactly full and nothing was removed, so no free entry is left and the next
  // addition has to open a block.
  EXPECT_EQ(model.nonzeroPool().freeHead(), nullptr);
  model.addNonzero(*c, vars[kBlock], kBlock);
  EXPECT_EQ(model.nonzeroPool().blockCount(), 2u);
  EXPECT_EQ(c->rowLength(), kBlock + 1);
  EXPECT_EQ(model.nonzeroCount(), kBlock + 1);
  expectConsistentRow(*c);
  // A coefficient of 0 is stored like any other, so the lookup finds an entry. The two lookups
  // reach the first entry of the first block and the one in the second block.
  EXPECT_EQ(model.findNonzero(*c, *vars[0])->coef, 0);
  EXPECT_EQ(model.findNonzero(*c, *vars[kBlock])->coef, kBlock);
}

// The rows of a statement taken back give back the blocks their entries
// took; an entry freed before stays on the free list and serves again.
TEST_F(SparseMatrixTest, RowsTakenBackGiveBackTheirBlocks) {
  constexpr int kBlock = EntryPool<Nonzero>::kBlockSize;
  std::vector<VarPtr> vars;
  for (int i = 0; i < 3 * kBlock; ++i) vars.push_back(model.newVar("v" + std::to_string(i)));
  model.addNonzero(*c, x, 1);
  model.removeNonzero(model.addNonzero(*c, y, 2));
  // z takes over the entry that y gave up, so two places are in use before the unit begins.
  model.addNonzero(*c, z, 3);
  {
    StatementJournal::Unit unit(model.journal());
    for (int i = 0; i < 3 * kBlock; ++i)
      model.addNonzero(*model.newCons("r" + std::to_string(i)), vars[i], i);
    // The 2 entries from before and 3 * kBlock new ones do not fit into three blocks, hence the
    // fourth.
    EXPECT_EQ(model.nonzeroPool().blockCount(), 4u);
    unit.takeBack();
  }
  EXPECT_EQ(model.nonzeroPool().blockCount(), 1u);
  EXPECT_EQ(model.nonzeroCount(), 2);
  EXPECT_EQ(rowVars(*c), (std::vector<std::string>{"z", "x"}));
  for (int i = 0; i < kBlock; ++i) model.addNonzero(*d, vars[i], i);
  // kBlock more entries on top of the 2 that were kept overflow the first block again, by two.
  EXPECT_EQ(model.nonzeroPool().blockCount(), 2u);
  EXPECT_EQ(d->rowLength(), kBlock);
  expectConsistentRow(*c);
  expectConsistentRow(*d);
}

TEST_F(SparseMatrixTest, ObjectiveEntriesSurviveFreeListReuse) {
  ObjPtr o = model.newObj("o");
  model.addNonzeroObj(*o, x, 1);
  NonzeroObj* middle = model.addNonzeroObj(*o, y, 2);
  model.addNonzeroObj(*o, z, 3);
  model.removeNonzeroObj(middle);
  VarPtr u = model.newVar("u"), v = model.newVar("v");
  // An entry may reuse y's freed place, yet it is linked at the head, so the order follows the
  // time of adding and not the position in memory.
  model.addNonzeroObj(*o, u, 4);
  model.addNonzeroObj(*o, v, 5);
  std::vector<std::pair<std::string, double>> entries;
  for (const NonzeroObj& e : o->row()) entries.emplace_back(e.var->name(), e.coef);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, double>>{
                         {"v", 5}, {"u", 4}, {"z", 3}, {"x", 1}}));
  EXPECT_EQ(o->rowLength(), 4);
  EXPECT_EQ(model.objNonzeroCount(), 4);
  EXPECT_EQ(x->objectiveCoef(), 1);
  // A variable without an objective entry reads as coefficient 0.
  EXPECT_EQ(y->objectiveCoef(), 0);
  EXPECT_EQ(y->objColumnLength(), 0);
}

TEST(SparseMatrixLifetime, RecordsOutlivingTheStoreKeepEmptyLists) {
  VarPtr x;
  ConsPtr c;
  {
    FlatModel model("m");
    x = model.newVar("x");
    c = model.newCons("c");
    model.addNonzero(*c, x, 1);
  }
  // The model empties the lists of records that outlive it. Without that, the row head would point
  // into released blocks and bodyValue would follow it.
  EXPECT_EQ(c->rowHead(), nullptr);
  EXPECT_EQ(c->rowLength(), 0);
  EXPECT_EQ(x->columnLength(), 0);
  EXPECT_EQ(c->bodyValue(), 0);
}

TEST(SparseMatrixLifetime, StoresComingAndGoingKeepTheirEntriesApart) {
  // Entry numbers are shared by every store of the process; a store that goes
  // gives its numbers back for the next one.
  auto build = [](FlatModel& model, const std::string& row, int count) {
    ConsPtr c = model.newCons(row);
    for (int i = 0; i < count; ++i) model.addNonzero(*c, model.newVar("v" + std::to_string(i)), i);
    return c;
  };
  auto first = std::make_unique<FlatModel>("first");
  FlatModel second("second");
  build(*first, "a", 2500);
  ConsPtr kept = build(second, "b", 1500);
  first.reset();
  // The third store is filled with more entries than the first one held, while the second, created
  // before the first went away, must keep its row untouched.
  FlatModel third("third");
  ConsPtr fresh = build(third, "c", 3000);
  double sum = 0;
  for (const Nonzero& e : kept->row()) {
    EXPECT_EQ(e.row, kept.get());
    sum += e.coef;
  }
  // The coefficients 0 to 1499 add up to 1124250.
  EXPECT_EQ(sum, 1499.0 * 1500 / 2);
  EXPECT_EQ(fresh->rowLength(), 3000);
  EXPECT_EQ(third.findNonzero(*fresh, *third.variables().at("v2999"))->coef, 2999);
}

TEST(SparseMatrixLifetime, LongListsAndForeignVariablesAreReleasedSafely) {
  // One variable in very many rows, and a variable owned only by the entries.
  auto model = std::make_unique<FlatModel>("m");
  VarPtr x = model->newVar("x");
  std::weak_ptr<Var> foreign;
  {
    // This variable is made outside the model, so once the block ends only the entry in row
    // "first" keeps it alive.
    auto outside = std::make_shared<Var>("outside");
    foreign = outside;
    model->addNonzero(*model->newCons("first"), outside, 1);
  }
  EXPECT_FALSE(foreign.expired());
  for (int i = 0; i < 200000; ++i) model->addNonzero(*model->newCons("c" + std::to_string(i)), x, 1);
  EXPECT_EQ(x->columnLength(), 200000);
  // The test still holds x, whose column of 200000 entries must be emptied here, while the outside
  // variable goes with its last entry.
  model.reset();
  EXPECT_TRUE(foreign.expired());
  EXPECT_EQ(x->columnLength(), 0);
}

}  // namespace
