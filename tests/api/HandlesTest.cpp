// The shared behaviour of the three handles: binding, counts, names and
// texts, access by position and tuple, iteration, listings, and the tie to
// the model they came from.
#include <memory>

#include "ApiFixture.h"
#include "qarn/QARN.h"

namespace {

using core::ErrorKind;
using qarn_test::expectError;

// The tests take handles by name, position, tuple, iteration or listing and compare counts, names,
// texts and values with literals. Those on this fixture work on its ready-made model_, which
// outlives their handles; where a test changes the model's symbols, it does so before taking the
// handle it checks. The HandleLifetimeTest cases own their model or record themselves, so that a
// model can be destroyed while handles to it remain. Expected names therefore depend on what the
// shared fixture declares: a change there shows up in several tests here.
class HandlesTest : public qarn_test::ApiHandlesTest {
 protected:
  // Keeps the order of the handles and does not sort, so comparing the result with a list checks
  // the order as well as the content.
  template <typename Handle>
  static std::vector<std::string> namesOf(const std::vector<Handle>& handles) {
    std::vector<std::string> names;
    for (const Handle& handle : handles) names.push_back(handle.name());
    return names;
  }
};

TEST_F(HandlesTest, ScalarSymbolsBindTheirInstanceAndIndexedOnesDoNot) {
  // One member in the index set makes u the counterpart of e: both have a single entry, but u
  // stays a symbol while e binds e[1].
  model_.instance.eval("var u{i in 1..1} >= 0;");
  struct Case {
    // A kind word and a symbol name parted by one space; the kind's first letter picks the lookup
    // below.
    std::string handle;
    size_t count;
    std::string name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"variable x", 1, "x", "<Variable x: real [lb, ub, val] = [0.000000, 10.000000, 1.000000]>"},
      {"variable u", 1, "u", "<Symbol u with 1 variable>"},
      {"variable y", 3, "y", "<Symbol y with 3 variables>"},
      {"constraint c", 1, "c", "<Constraint c: y[1] +x <= 4>"},
      {"constraint d", 3, "d", "<Symbol d with 3 Constraints>"},
      // One entry binds a constraint whatever its index set.
      {"constraint e", 1, "e[1]", "<Constraint e[1]: -y[1] +x >= -3>"},
      {"objective o", 1, "o", "<Objective o: minimize 2*x>"},
      {"objective p", 1, "p", "<Symbol p with 1 Objective>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    // For "variable x" the space is at 8, so the name starts at 9 and is "x".
    const std::string name = c.handle.substr(c.handle.find(' ') + 1);
    // Generic because the three lookups return different handle types; each must offer these three
    // members on a const handle.
    auto check = [&](const auto& handle) {
      EXPECT_EQ(handle.numInstances(), c.count);
      EXPECT_EQ(handle.name(), c.name);
      EXPECT_EQ(handle.toString(), c.text);
    };
    if (c.handle[0] == 'v') check(variable(name));
    if (c.handle[0] == 'c') check(constraint(name));
    if (c.handle[0] == 'o') check(objective(name));
  }
}

TEST_F(HandlesTest, InstancesByPositionByTupleAndInARangeFor) {
  qarn::Constraint d = constraint("d");
  std::vector<std::string> names;
  for (const qarn::Constraint& row : d) names.push_back(row.name());
  EXPECT_EQ(names, (std::vector<std::string>{"d[1]", "d[2]", "d[3]"}));

  // Positions count from 0 while a tuple holds the index itself: position 1 is d[2], and the tuple
  // 3 is d[3].
  EXPECT_EQ(d.get(1).name(), "d[2]");
  EXPECT_EQ(d.get(qarn::Tuple(std::vector<int>{3})).name(), "d[3]");
  // The pointer from get_ptr belongs to the caller, so it goes straight into a unique_ptr.
  std::unique_ptr<qarn::Constraint> second(d.get_ptr(1));
  EXPECT_EQ(second->name(), "d[2]");
  EXPECT_EQ(second->numInstances(), 1u);

  // The count follows the symbol as it grows.
  qarn::Variable y = variable("y");
  // A cell given as the double 2.0 finds the same entry as the integer index 2.
  EXPECT_EQ(y.get(qarn::Tuple(std::vector<qarn::Tuple::Cell>{2.0})).name(), "y[2]");
  EXPECT_EQ(std::distance(y.begin(), y.end()), 3);
}

TEST_F(HandlesTest, SolvedVariableSymbolsKeepWorking) {
  // A solution read back turns the symbol's kind to VarSolved; its entries stay variables.
  model_.instance.symbols().find("y")->setKind(core::SymbolKind::VarSolved);
  qarn::Variable y = variable("y");
  EXPECT_EQ(y.get(0).name(), "y[1]");
  EXPECT_EQ(y.get(qarn::Tuple(std::vector<int>{2})).lb(), 2);
  double sum = 0;
  for (const qarn::Variable& each : y) sum += each.value();
  EXPECT_EQ(sum, 6);
  // Called on the symbol's handle, not on one entry, yet it reaches the entries: position 2, which
  // is y[3], then has the upper bound 4.
  y.fix(4.0);
  EXPECT_EQ(y.get(2).ub(), 4);
}

TEST_F(HandlesTest, CopiesShareTheRecord) {
  qarn::Variable a = variable("x");
  // Copied before the value is set, so reading 7.5 through b shows a shared record and not a value
  // copied along.
  qarn::Variable b = a;
  a.setValue(7.5);
  EXPECT_EQ(b.value(), 7.5);
  EXPECT_EQ(model_.x->value(), 7.5);
}

TEST_F(HandlesTest, ListingsWalkTheRecordsInByteOrderOfTheirNames) {
  // Both rows are added after the fixture's own, yet are listed right behind c, so the listing
  // does not follow the order of adding. Bytes are compared, not numbers: '1' sorts before '2',
  // which puts c10 ahead of c2.
  model_.addConstraint("c10", model_.pseudo(), "c10", nullptr, model_.term({{1, model_.x}}),
                       core::kUpperOnly, 0, 1);
  model_.addConstraint("c2", model_.pseudo(), "c2", nullptr, model_.term({{1, model_.x}}),
                       core::kUpperOnly, 0, 1);
  EXPECT_EQ(namesOf(qarn::listConstraints(model_.instance)),
            (std::vector<std::string>{"c", "c10", "c2", "d[1]", "d[2]", "d[3]", "e[1]"}));
  EXPECT_EQ(namesOf(qarn::listObjectives(model_.instance)),
            (std::vector<std::string>{"o", "p[1]", "z"}));
  EXPECT_EQ(namesOf(qarn::listVariables(model_.instance)),
            (std::vector<std::string>{"x", "y[1]", "y[2]", "y[3]"}));

  // A listed handle has no symbol: one instance, no access by position.
  qarn::Constraint listed = qarn::listConstraints(model_.instance).front();
  EXPECT_EQ(listed.numInstances(), 1u);
  // A count of 1 does not make position 0 valid here; the access is refused with an IndexError.
  expectError([&] { listed.get(0); }, ErrorKind::IndexError,
              "not an entity that can be accessed by index");

  qarn::QARN empty;
  EXPECT_TRUE(empty.getConstraints().empty());
  EXPECT_TRUE(empty.getObjectives().empty());
  EXPECT_TRUE(empty.getVariables().empty());
}

TEST_F(HandlesTest, AnAuxiliaryNamedWithoutAKeyKeepsItsName) {
  core::VarPtr aux = model_.instance.model().addVariable(
      "x@@aux", core::kAuxiliary, core::Bound::finite(0), core::Bound::plusInfinity(), 0, 0);
  EXPECT_EQ(aux->displayName(), "x");
  // The handle gives the record's full name, although displayName cuts the same record's name down
  // to "x".
  EXPECT_EQ(qarn::Variable(aux).name(), "x@@aux");
}

TEST_F(HandlesTest, TheConstraintSymbolHasOneEntryPerRegisteredConstraint) {
  qarn::Constraint all = constraint("_con");
  EXPECT_EQ(all.numInstances(), model_.instance.constraints().count());
  // One from c, three from d and one from e. The literal also catches a registry count that is
  // wrong in the same way as the symbol's.
  EXPECT_EQ(all.numInstances(), 5u);
  EXPECT_EQ(all.get(0).name(), "c");
  // The keys of _con run from 1 while positions run from 0, so key 5 is the last of the five rows.
  EXPECT_EQ(all.get(qarn::Tuple(std::vector<int>{5})).name(), "e[1]");
}

// Records of a destroyed model would read freed coefficient rows; every
// member of a handle tied to the model refuses instead, and the handles
// themselves go away cleanly.
TEST(HandleLifetimeTest, HandlesOfADestroyedModelRaiseRuntimeError) {
  // Held by pointer so that the test can end the model's life while the handles are still in
  // scope.
  auto model = std::make_unique<qarn_test::ApiModel>();
  core::ModelInstance& instance = model->instance;
  qarn::Constraint c = qarn::findConstraint(instance, "c");
  qarn::Constraint d = qarn::findConstraint(instance, "d");
  qarn::Objective o = qarn::findObjective(instance, "o");
  qarn::Variable x = qarn::findVariable(instance, "x");
  // Handles are gathered in each way the test covers (lookup, listing, dereferencing an iterator)
  // before the model goes, since none of these can be done afterwards.
  std::vector<qarn::Constraint> listed = qarn::listConstraints(instance);
  qarn::Constraint fromIteration = *d.begin();
  auto iterator = d.begin();
  // From here on `instance` refers to a destroyed object; the calls below may use only the handles
  // and the iterator.
  model.reset();

  const char* kGone = "the model no longer exists";
  // c is bound to one constraint and d is a symbol with three, so both kinds of handle are
  // covered. The calls are stored and run later, each under its own trace name.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"body", [&] { (void)c.body(); }},
      {"value", [&] { (void)c.value(); }},
      {"expr", [&] { (void)c.expr(); }},
      {"toString", [&] { (void)c.toString(); }},
      {"name", [&] { (void)d.name(); }},
      {"numInstances", [&] { (void)d.numInstances(); }},
      {"get", [&] { (void)d.get(0); }},
      {"begin", [&] { (void)d.begin(); }},
      {"dereference", [&] { (void)*iterator; }},
      {"isLogical", [&] { (void)d.isLogical(); }},
      {"listed body", [&] { (void)listed.front().body(); }},
      {"iterated body", [&] { (void)fromIteration.body(); }},
      {"objective value", [&] { (void)o.value(); }},
      {"xref", [&] { (void)o.xref(); }},
      {"variable value", [&] { (void)x.value(); }},
      {"fix", [&] { x.fix(); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    expectError(call, ErrorKind::RuntimeError, kGone);
  }
}

TEST(HandleLifetimeTest, HandlesOfADestroyedModelClass) {
  auto model = std::make_unique<qarn::QARN>();
  model->eval("var x >= 0 <= 10;");
  qarn::Variable x = model->getVariable("x");
  std::vector<qarn::Variable> all = model->getVariables();
  // Both the handle looked up by name and those from the listing have to notice that their model
  // is gone.
  model.reset();
  expectError([&] { (void)x.lb(); }, ErrorKind::RuntimeError, "the model no longer exists");
  expectError([&] { (void)all.front().toString(); }, ErrorKind::RuntimeError,
              "the model no longer exists");
}

TEST(HandleLifetimeTest, HandlesBuiltFromCoreObjectsAreNotTied) {
  // No model is involved, so there is none whose end could make the handle refuse.
  auto record = std::make_shared<core::Var>("v");
  qarn::Variable v(record);
  EXPECT_EQ(v.name(), "v");
  // With an argument lb sets the bound, and its result can be asked for the new value in the same
  // expression.
  EXPECT_EQ(v.lb(1).lb(), 1);
}

}  // namespace
