// Objective and SOS statements.
#include <string>
#include <vector>

#include "ConstraintsFixture.h"

namespace core {
namespace {

// Builds objectives and SOS sets from model text and checks what the model stores: sense,
// constant, text, type, priority and weighted members. The constructor declares x, y and z for the
// statements to use. Objectives are also filed as symbols, while SOS sets are reached only through
// the model, under the statement's name with a number appended. The error cases check as well that
// refused statements leave no symbol or set.
class ObjectiveSosTest : public ModelTest {
 public:
  ObjectiveSosTest() { run("var x >= 0; var y >= 0; var z >= 0;"); }

  const Obj& objective(const std::string& name) {
    ObjPtr obj = model().getObjective(name);
    // Throwing here names the absent objective in the test output instead of dereferencing a null
    // pointer.
    if (!obj) throw std::runtime_error("no objective " + name);
    return *obj;
  }
  const SOSet& sos(const std::string& name) { return *model().sosSets().at(name); }
  // "weight:variable" for each member, in the order of the weights term.
  std::vector<std::string> members(const std::string& name) {
    std::vector<std::string> texts;
    for (const SosMember& m : sos(name).members())
      texts.insert(texts.begin(), std::to_string(static_cast<int>(m.weight)) + ":" + m.var->name());
    return texts;
  }
};

TEST_F(ObjectiveSosTest, Objectives) {
  run("maximize profit: 3*x + y; minimize five: 5; var W(1); minimize cell: W + 1;");
  EXPECT_EQ(objective("profit").sense(), Obj::kMaximize);
  EXPECT_EQ(objective("profit").toString(), "maximize y +3*x");
  SymbolPtr profit = symbol("profit");
  ASSERT_TRUE(profit);
  EXPECT_TRUE(profit->isKind(SymbolKind::Objective));
  ASSERT_EQ(profit->entries().size(), 1u);
  // An objective without an index set has one entry, filed under the empty key.
  EXPECT_TRUE(profit->entries()[0]->key().empty());
  EXPECT_EQ(objective("five").sense(), Obj::kMinimize);
  EXPECT_EQ(objective("five").constant(), 5);
  // A term matrix with a single cell is accepted as a scalar. Its constant 1 does not appear in
  // the text, which lists only the variable part.
  EXPECT_EQ(objective("cell").toString(), "minimize W[0, 0]");

  // Auxiliary variables of the objective take its name as their base.
  run("minimize o: (x + 1) * y;");
  // The factor x + 1 of the product is replaced by an auxiliary variable, whose definition keeps
  // the replaced term.
  EXPECT_EQ(var("@@o_1_a_0").definition()->toString(), "x +1");
}

TEST_F(ObjectiveSosTest, ObjectiveErrors) {
  run("var w(2);");
  // The first case clashes because both unnamed objectives get the name _o. In the second, w has
  // two cells, so it does not pass as a scalar the way the single cell of W does above.
  const struct {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"minimize x; maximize y;", ErrorKind::NameError,
       "objective name must be unique. same name '_o' found in objective list"},
      {"minimize m: w;", ErrorKind::TypeError, "objective function must be scalar function"},
      {"minimize s: \"a\";", ErrorKind::TypeError,
       "objective must be a number or an expression over variables, not 'string'"},
  };
  for (const auto& c : cases) expectFailure(c.statement, c.kind, c.message);
  EXPECT_FALSE(symbol("m"));
}

TEST_F(ObjectiveSosTest, SosSets) {
  run("sos s: : x + 2*y;\n"
      "sos s2: type2 priority 3: x + 2*y + 3*z;\n"
      "sos f: forall {i in 1..2} : i*x + 3*y;");
  // With neither type nor priority written, the set gets type 1 and priority 0.
  EXPECT_EQ(sos("s_1").type(), 1);
  EXPECT_EQ(sos("s_1").priority(), 0);
  // Members in the order of the weights term: the temporary 2*y took a copy of x.
  EXPECT_EQ(members("s_1"), (std::vector<std::string>{"2:y", "1:x"}));
  EXPECT_EQ(sos("s2_1").type(), 2);
  EXPECT_EQ(sos("s2_1").priority(), 3);
  // For i = 2 the term is 2*x + 3*y, and its coefficients become the weights.
  EXPECT_EQ(members("f_2"), (std::vector<std::string>{"2:x", "3:y"}));
  EXPECT_TRUE(model().sosSets().count("f_1"));
  EXPECT_FALSE(symbol("s")) << "SOS statements make no symbol";
  EXPECT_TRUE(model().constraints().empty());

  expectFailure("sos t: : x + y + 1;", ErrorKind::RuntimeError,
                "constants are not allowed in SOS declarations");
  EXPECT_FALSE(model().sosSets().count("t_1"));
}

TEST_F(ObjectiveSosTest, SosWarningsPassTheGateAndTheSetStays) {
  // This statement has both faults, equal weights and a fractional priority, but nothing is
  // printed at the default verbosity.
  std::string quiet = qarn_test::captureStderr([&] { run("sos q: priority 2.5: x + y;"); });
  EXPECT_EQ(quiet, "");
  // The fractional priority 2.5 is stored as the integer 2.
  EXPECT_EQ(sos("q_1").priority(), 2);

  qarn_test::VerbosityGuard verbose(1);
  std::string report = qarn_test::captureStderr([&] { run("sos w: priority 1.5: x + y;"); });
  EXPECT_NE(report.find("Warning: weights are not unique for SOS w_1\n"), std::string::npos);
  EXPECT_NE(report.find("Warning: priority has to be integral for SOS w_1\n"), std::string::npos);
  // Despite both warnings the set is stored, with its equal weights unchanged.
  EXPECT_EQ(members("w_1"), (std::vector<std::string>{"1:x", "1:y"}));
}

}  // namespace
}  // namespace core
