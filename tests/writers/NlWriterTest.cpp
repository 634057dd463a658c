// The NL writer's numbering, header counts, problem classes and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "NlTestSupport.h"
#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/Mono.h"
#include "algebra/Term.h"

using namespace core;
using qarn_test::linearTerm;

namespace {

const Bound kNoLower = Bound::minusInfinity();
const Bound kNoUpper = Bound::plusInfinity();

// A binary gets the bounds 0 and 1. Other classes, integers included, are left free, so a test
// that needs bounds must not use this helper.
VarPtr addVar(FlatModel& m, const std::string& name, int32_t varClass = kContinuous) {
  const bool binary = varClass == kBinary;
  return m.addVariable(name, varClass, binary ? Bound::finite(0) : kNoLower,
                       binary ? Bound::finite(1) : kNoUpper, 0, 0);
}

// The definition may be null, for the tests that leave it out or set it later.
VarPtr addAux(FlatModel& m, const std::string& name, TermPtr definition) {
  VarPtr aux = m.addVariable(name, kAuxiliary, kNoLower, kNoUpper, 0, 0);
  aux->setDefinition(std::move(definition));
  return aux;
}

// Header line `n` (1-based) of an NL text.
std::string headerLine(const std::string& text, int n) {
  std::istringstream in(text);
  std::string line;
  for (int i = 0; i < n; ++i) std::getline(in, line);
  // Cuts the comment that follows a tab on header lines. The leading space stays, so expected
  // texts start with one.
  return line.substr(0, line.find('\t'));
}

TEST(NlWriterTest, EmptyModelGetsTheZeroObjective) {
  FlatModel m("empty");
  std::string text;
  const std::string err = qarn_test::captureStderr([&] { text = qarn_test::nlText(m); });
  EXPECT_EQ(err, "Warning: Empty objective and constraint(maybe after presolve), add zero objective as default.\n");
  // With no columns, the k segment declares one less than zero, "k-1", and has no lines. The added
  // objective is the constant n0 with no G segment.
  EXPECT_EQ(text.substr(text.find("b\t")),
            "b\t# bounds (on variables)\nr\t# ranges (rhs's)\nO0 0\nn0\nk-1\n");
  // No columns and no rows, but one objective: the added one is counted in the header.
  EXPECT_EQ(headerLine(text, 2), " 0 0 1 0 0 0");
  qarn_test::expectValidNl(text);
}

// Nonlinear rows come first; rows and columns keep their numbers in the
// records. A row without entries has no J segment.
TEST(NlWriterTest, RowNumbersAndRowsWithoutEntries) {
  FlatModel m("rows");
  m.setPresolveLevel(3);
  VarPtr x = addVar(m, "x"), y = addVar(m, "y");
  // A coefficient of 0 leaves no entry, so this row and the next are rows without a J segment.
  m.addConstraint(nullptr, "a", kUpperOnly, 0, linearTerm({{0, x}}), 0, 1);
  m.addConstraint(nullptr, "b", kLowerOnly, 0, linearTerm({{0, y}}), 0, 0);
  m.addObjective("z", linearTerm({{1, x}}));
  std::string text = qarn_test::nlText(m);
  EXPECT_EQ(text.find("\nJ"), std::string::npos) << text;
  // The k segment gives the running total for the first of two columns, which is 0 as the rows
  // hold no entry. The gradient has x in column 0 with coefficient 1.
  EXPECT_NE(text.find("k1\n0\nG0 1\n0 1\n"), std::string::npos) << text;
  qarn_test::expectValidNl(text);

  // The row has y in its nonlinear part alone, yet y still needs an entry in the J segment,
  // written "0 0": column 0, coefficient 0.
  auto square = linearTerm({});
  square->addProduct(std::vector<VarPtr>{y, y}, 1.0);
  m.addConstraint(nullptr, "c", kUpperOnly, 0, square, 0, 4);
  // Writing the same model again numbers it afresh. The row c was added last but is nonlinear, so
  // it takes number 0 and moves a and b to 1 and 2; likewise y moves ahead of x.
  text = qarn_test::nlText(m);
  EXPECT_EQ(m.getCons("c")->index(), 0);
  EXPECT_EQ(m.getCons("c")->nlPosition(), 0);
  EXPECT_EQ(m.getCons("c")->nlCategory(), 0);
  EXPECT_EQ(m.getCons("a")->index(), 1);
  EXPECT_EQ(m.getCons("b")->index(), 2);
  EXPECT_EQ(m.getCons("b")->nlCategory(), 3);
  EXPECT_EQ(y->index(), 0);  // nonlinear in a constraint: first column
  EXPECT_EQ(x->index(), 1);
  // Problem class 6 writes the J segment of every row with an entry: the
  // rows without one have none, which NL readers require.
  EXPECT_NE(text.find("k1\n1\nJ0 1\n0 0\nG0 1\n"), std::string::npos) << text;
  qarn_test::expectValidNl(text);
}

// Columns: nonlinear in both (continuous, then discrete), in constraints
// only, in objectives only, then linear continuous, binary, integer; each
// class in model-index order. The variables are added in reverse so the
// sort, not the name order, decides.
TEST(NlWriterTest, ColumnsFollowTheNlOrderClasses) {
  FlatModel m("classes");
  VarPtr li = addVar(m, "li", kInteger), lb = addVar(m, "lb", kBinary), lc = addVar(m, "lc");
  VarPtr oi = addVar(m, "oi", kInteger), oc = addVar(m, "oc");
  VarPtr cb = addVar(m, "cb", kBinary), cc = addVar(m, "cc");
  VarPtr bi = addVar(m, "bi", kInteger), bc = addVar(m, "bc");
  // These three occur in no product, which makes them the linear columns at the end of the order.
  auto rowTerm = linearTerm({{1, li}, {1, lb}, {1, lc}});
  rowTerm->addProduct(std::vector<VarPtr>{bc, bi}, 1.0);
  rowTerm->addProduct(std::vector<VarPtr>{cc, cb}, 1.0);
  m.addConstraint(nullptr, "row", kUpperOnly, 0, rowTerm, 0, 10);
  auto objective = linearTerm({});
  // The same pair as in the row, which puts bc and bi in the class that is nonlinear in both
  // places.
  objective->addProduct(std::vector<VarPtr>{bc, bi}, 1.0);
  objective->addProduct(std::vector<VarPtr>{oc, oi}, 1.0);
  m.addObjective("z", objective);

  const std::string text = qarn_test::nlText(m);
  const std::vector<VarPtr> expected{bc, bi, cc, cb, oc, oi, lc, lb, li};
  // The writer stores its order in the model: position and index must both equal the place in the
  // file.
  for (size_t j = 0; j < expected.size(); ++j) {
    EXPECT_EQ(expected[j]->nlPosition(), static_cast<int32_t>(j)) << expected[j]->name();
    EXPECT_EQ(expected[j]->index(), static_cast<int32_t>(j)) << expected[j]->name();
  }
  EXPECT_EQ(bi->nlCategory(), 1);
  EXPECT_EQ(cb->nlCategory(), 3);
  EXPECT_EQ(oi->nlCategory(), 5);
  EXPECT_EQ(li->nlCategory(), 8);
  // C is {bc, bi, cc, cb} and O is {bc, bi, oc, oi}, with bc and bi in both, so the middle number
  // is 4 + 4 - 2 = 6.
  EXPECT_EQ(headerLine(text, 5), " 4 6 2");  // |C|, |O| + |C| - |B|, |B|
  // One discrete column of each kind: lb linear binary, li linear integer, bi nonlinear in both,
  // cb in constraints and oi in the objective.
  EXPECT_EQ(headerLine(text, 7), " 1 1 1 1 1");
  // The row has seven variables and the objective four, counting those that occur in products
  // alone.
  EXPECT_EQ(headerLine(text, 8), " 7 4");
  // The model has both binaries and general integers; the binaries decide the class.
  EXPECT_EQ(m.problemClass(), 5);
  qarn_test::expectValidNl(text);
}

// Records whose model indices tie (entered oddly) are numbered in name
// order, whatever order the store made them in.
TEST(NlWriterTest, TiedIndicesAreNumberedByName) {
  FlatModel m("ties");
  // Created out of name order, as are the rows r2 and r1 below, so creation order would give a
  // different numbering.
  VarPtr b = addVar(m, "b"), a = addVar(m, "a"), c = addVar(m, "c");
  m.addConstraint(nullptr, "r2", kUpperOnly, 0, linearTerm({{1, a}, {1, b}, {1, c}}), 0, 1);
  m.addConstraint(nullptr, "r1", kUpperOnly, 0, linearTerm({{1, a}}), 0, 1);
  // Equal indices leave the sort nothing but the name to decide by.
  for (const VarPtr& var : {a, b, c}) var->setIndex(0);
  m.getCons("r1")->setIndex(0);
  m.getCons("r2")->setIndex(0);
  const std::string text = qarn_test::nlText(m);
  EXPECT_EQ(a->nlPosition(), 0);
  EXPECT_EQ(b->nlPosition(), 1);
  EXPECT_EQ(c->nlPosition(), 2);
  EXPECT_EQ(m.getCons("r1")->nlPosition(), 0);
  EXPECT_EQ(m.getCons("r2")->nlPosition(), 1);
  // The segments follow the new numbers: J0 is r1 with its single entry for a, and J1 is r2 with
  // three.
  EXPECT_NE(text.find("J0 1\n0 1\nJ1 3\n0 1\n1 1\n2 1\n"), std::string::npos) << text;
}

TEST(NlWriterTest, ObjectiveColumnsEqualItsSetWhenAllAreInConstraintsToo) {
  FlatModel m("both");
  VarPtr x = addVar(m, "x"), y = addVar(m, "y");
  auto row = linearTerm({});
  row->addProduct(std::vector<VarPtr>{x, y}, 1.0);
  m.addConstraint(nullptr, "c", kUpperOnly, 0, row, 0, 1);
  auto objective = linearTerm({});
  objective->addProduct(std::vector<VarPtr>{x, x}, 1.0);
  m.addObjective("z", objective);
  const std::string text = qarn_test::nlText(m);
  // Here C is {x, y} and O is {x}, which lies wholly inside C. The middle number is then the size
  // of O, 1, and not 1 + 2 - 1 = 2 as the sum in the column order test would give.
  EXPECT_EQ(headerLine(text, 5), " 2 1 1");
  qarn_test::expectValidNl(text);
}

TEST(NlWriterTest, ProblemClassByKindOfModel) {
  const struct {
    const char* name;
    int32_t varClass;
    bool nonlinear;
    int32_t expected;
  } cases[] = {
      {"linear continuous keeps the old class", kContinuous, false, 0},
      {"linear with integers", kInteger, false, 1},
      {"linear with binaries", kBinary, false, 2},
      {"nonlinear with integers", kInteger, true, 4},
      {"nonlinear with binaries", kBinary, true, 5},
      {"nonlinear continuous", kContinuous, true, 6},
  };
  for (const auto& c : cases) {
    FlatModel m("classes");
    VarPtr x = addVar(m, "x", c.varClass);
    VarPtr y = addVar(m, "y");
    auto row = linearTerm({{1, x}, {1, y}});
    // The square is on y, which is continuous in each case, so x decides the discrete part of the
    // class and this line the nonlinear part.
    if (c.nonlinear) row->addProduct(std::vector<VarPtr>{y, y}, 1.0);
    m.addConstraint(nullptr, "c", kUpperOnly, 0, row, 0, 4);
    m.addObjective("z", linearTerm({{1, y}}));
    const std::string text = qarn_test::nlText(m);
    EXPECT_EQ(m.problemClass(), c.expected) << c.name;
    qarn_test::expectValidNl(text);
  }
}

// An auxiliary variable is no column: its definition stands in the body,
// its variables get entries with coefficient 0, its own numbers stay.
TEST(NlWriterTest, AuxiliaryRowEntryWritesItsDefinition) {
  FlatModel m("aux");
  VarPtr x = addVar(m, "x"), y = addVar(m, "y"), z = addVar(m, "z");
  auto product = linearTerm({});
  product->addProduct(std::vector<VarPtr>{x, y}, 1.0);
  VarPtr aux = addAux(m, "@@_a_0", product);
  // Taken before the write, to show below that renumbering the columns passes the auxiliary by.
  const int32_t auxIndex = aux->index();
  // The row is 2xy + z + 3x once the definition is put in.
  m.addConstraint(nullptr, "c", kUpperOnly, 0, linearTerm({{2, aux}, {1, z}, {3, x}}), 0, 3);
  m.addConstraint(nullptr, "d", kLowerOnly, 0, linearTerm({{1, z}}), 1, 0);
  m.addObjective("o", linearTerm({{1, z}}));

  const std::string text = qarn_test::nlText(m);
  // The body of c reads 2 * (v0 * v1). Row d is linear, so its body is the constant 0.
  EXPECT_NE(text.find("C0\no2\nn2\no2\nv0\nv1\nC1\nn0\n"), std::string::npos) << text;
  // In J0, x keeps its linear coefficient 3, y has 0 because it occurs in the product alone, and z
  // has 1.
  EXPECT_NE(text.find("J0 3\n0 3\n1 0\n2 1\nJ1 1\n2 1\n"), std::string::npos) << text;
  EXPECT_EQ(headerLine(text, 2), " 3 2 1 0 0 0");
  EXPECT_EQ(aux->index(), auxIndex);
  // The value -1 marks a variable without a column.
  EXPECT_EQ(aux->nlPosition(), -1);
  EXPECT_EQ(m.getObjective("o")->objClass(), 3);  // linear, in a model with auxiliaries
  // The definition makes a model of linear terms count as nonlinear continuous.
  EXPECT_EQ(m.problemClass(), 6);
  qarn_test::expectValidNl(text);
}

// Deep chains of definitions are written without recursion.
TEST(NlWriterTest, LongChainOfDefinitions) {
  FlatModel m("chain");
  VarPtr x = addVar(m, "x");
  VarPtr previous = x;
  // Each variable is defined as 1 times the one before. At this depth, one stack frame per
  // definition could exhaust the stack.
  for (int i = 0; i < 200000; ++i) previous = addAux(m, "@@_c" + std::to_string(i), linearTerm({{1, previous}}));
  m.addConstraint(nullptr, "c", kUpperOnly, 0, linearTerm({{1, previous}}), 0, 1);
  const std::string text = qarn_test::nlText(m);
  // Factors of 1 are not written, so the whole chain shrinks to "v0". The entry "0 0" has
  // coefficient 0, as x enters the row through the definitions alone.
  EXPECT_EQ(text.substr(text.find("C0")), "C0\nv0\nk0\nJ0 1\n0 0\n");
  qarn_test::expectValidNl(text);
}

// What NL cannot express is refused, naming the row or objective, and
// nothing reaches the file.
TEST(NlWriterTest, RefusesWhatNlCannotExpress) {
  const struct {
    const char* name;
    // Each case fills a fresh model and leaves the write to the loop below.
    std::function<void(FlatModel&)> build;
    std::string message;
  } cases[] = {
      {"sign", [](FlatModel& m) {
         auto t = linearTerm({});
         t->addProduct(addVar(m, "x"), 1.0, kSign);
         m.addConstraint(nullptr, "c", kUpperOnly, 0, t, 0, 1);
       },
       "cannot write constraint 'c' as NL: a monomial of type 21 has no NL operator"},
      {"signed power", [](FlatModel& m) {
         auto t = linearTerm({});
         t->addProduct(addVar(m, "x"), 3.0, kSignedPower);
         m.addObjective("z", t);
       },
       "cannot write objective 'z' as NL: a monomial of type 23 has no NL operator"},
      {"max", [](FlatModel& m) {
         auto t = linearTerm({});
         t->addProduct(addVar(m, "x"), 1.0, kMax);
         m.addConstraint(nullptr, "c", kUpperOnly, 0, t, 0, 1);
       },
       "cannot write constraint 'c' as NL: a monomial of type 26 has no NL operator"},
      {"indicator in a nonlinear term", [](FlatModel& m) {
         VarPtr x = addVar(m, "x"), b = addVar(m, "b", kBinary);
         auto t = linearTerm({});
         t->addProduct(x, 1.0, kExp);
         ConsPtr c = m.newCons("c");
         c->setUpper(1);
         c->setNonlinear(t);
         // Added after the row took the term. The expected refusal depends on the row seeing this
         // later product through the shared term.
         t->addProduct(b, 1.0, kIndicatorOne);
       },
       "cannot write constraint 'c' as NL: a monomial of type 1 has no NL operator"},
      {"undefined auxiliary", [](FlatModel& m) {
         VarPtr aux = addAux(m, "@@_u", nullptr);
         m.addConstraint(nullptr, "c", kUpperOnly, 0, linearTerm({{1, aux}, {1, addVar(m, "x")}}), 0, 1);
       },
       "cannot write constraint 'c' as NL: auxiliary variable '@@_u' has no definition"},
      {"cyclic definitions", [](FlatModel& m) {
         // The definition starts out null because a must exist before b can refer to it. Setting
         // it afterwards closes the loop a = b + x, b = 2a.
         VarPtr a = addAux(m, "@@_a", nullptr);
         VarPtr b = addAux(m, "@@_b", linearTerm({{2, a}}));
         a->setDefinition(linearTerm({{1, b}, {1, addVar(m, "x")}}));
         m.addObjective("z", linearTerm({{1, a}}));
       },
       "cannot write objective 'z' as NL: the definition of auxiliary variable '@@_a' leads back to itself"},
      {"variable in two SOS sets", [](FlatModel& m) {
         VarPtr x = addVar(m, "x"), y = addVar(m, "y");
         m.addObjective("z", linearTerm({{1, x}}));
         m.addSos("s1", 1, linearTerm({{1, x}, {2, y}}), 0);
         // The variable y already belongs to s1. The refusal names the second set as the one that
         // cannot be written, and the first as the holder.
         m.addSos("s2", 2, linearTerm({{1, y}}), 0);
       },
       "cannot write SOS set 's2' as NL: variable 'y' is already in SOS set 's1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlatModel m("refused");
    c.build(m);
    qarn_test::ScratchDir dir;
    {
      // The inner block ends the file object's life before the directory is examined, so whatever
      // its destructor does has been done by then.
      AtomicFile file((dir / "refused.nl").string());
      qarn_test::expectError([&] { m.write(file, kWriteNl, ""); }, ErrorKind::IOWriteError,
                             c.message);
    }
    // An empty directory rules out a partly written target as well as a leftover temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // Definitions that refer to each other would keep each other alive.
    for (const auto& [name, var] : m.variables()) var->setDefinition(nullptr);
  }
}

TEST(NlWriterTest, BinaryHeaderIsNotImplemented) {
  FlatModel m("b");
  m.addObjective("z", linearTerm({{1, addVar(m, "x")}}));
  AtomicFile file("/dev/null");
  // The model itself can be written as text; the write code alone brings the refusal, with its own
  // error kind rather than a write error.
  qarn_test::expectError([&] { m.write(file, kWriteNlBinary, ""); }, ErrorKind::NotImplementedError,
                         "binary NL files (header 'b') are not supported");
}

TEST(NlWriterTest, FailedWriteRaisesIoWriteError) {
  FlatModel m("full");
  m.addObjective("z", linearTerm({{1, addVar(m, "x")}}));
  // On Linux this device opens normally and fails on writing with "No space left on device", so
  // the test reaches the write error and not the open error.
  AtomicFile file("/dev/full");
  qarn_test::expectError([&] { m.write(file, kWriteNl, ""); }, ErrorKind::IOWriteError,
                         "File write error: /dev/full: No space left on device");
}

}  // namespace
