// The vector modelling mode: tensor constraints and objectives built from
// model text, and their conversion to scalar variables, rows and objective.
#include <string>
#include <vector>

#include "ConstraintsFixture.h"
#include "algebra/NDCon.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "frontend/BaseParser.h"
#include "interp/ConstraintRegistry.h"

namespace core {
namespace {

// Checks the two steps of the vector mode: statements over whole tensors are first stored as
// tensor constraints and an objective, and convert() then expands them into scalar variables, rows
// and an objective in the same model. The constructor must switch the mode before it declares a,
// so that a is a tensor variable with three cells. Some tests skip the parser and add a constraint
// directly, to reach operations and senses by hand. Snapshots taken around a second conversion
// check that repeating it changes nothing.
class TensorConstraintTest : public ModelTest {
 public:
  TensorConstraintTest() {
    instance_.parser().setModelMode(IRActionController::kVectorMode);
    run("var a(3) >= 0 <= 10;");
  }

  // The model is both the source of the tensors and the target of the scalar parts, so a repeated
  // call meets the results of the earlier one.
  void convert() { model().toScalar(instance_.parser(), model()); }

  // "lower <= variables <= upper" with the variables' full names, newest first.
  std::string rowOf(const std::string& name) {
    const Cons& cons = row(name);
    // The bound kind comes first as a number: the tests below expect 1 for a lower side only, 2
    // for an upper side only and 4 for an equation. A side without a bound prints as 1.79769e+308,
    // the largest double.
    std::string text = std::to_string(cons.boundKind()) + ":";
    for (const Nonzero& e : cons.row()) text += " " + std::to_string(static_cast<int>(e.coef)) + e.var->name();
    return text + " [" + fmt::format("{:g}, {:g}", cons.lower(), cons.upper()) + "]";
  }

  // Everything the conversion could change, as text.
  std::string snapshot() {
    // Indices and counts are included beside names and bounds, so a conversion that renumbered,
    // duplicated or appended something would change the text even if each row still read the same.
    std::string text;
    for (const auto& [name, v] : model().variables())
      text += fmt::format("{} {} {:g} {:g} {}\n", name, v->index(), v->lower(), v->upper(),
                          v->varClass());
    for (const auto& [name, c] : model().constraints())
      text += fmt::format("{} {} {}\n", name, c->index(), rowOf(name));
    for (const auto& [name, o] : model().objectives())
      text += fmt::format("{} {} {}\n", name, o->index(), o->toString());
    text += fmt::format("{} {} {}\n", model().nonzeroCount(), model().objNonzeroCount(),
                        symbol("a")->entries().size());
    return text;
  }

  // A tensor constraint added directly: `mono` over `a`, sense text, rhs 0.
  void addConstraint(const std::string& name, NDMonoPtr mono, const char* sense) {
    mono->addOperand(model().getVar("a"));
    auto expression = std::make_shared<NDExpr>();
    expression->addMono(std::move(mono));
    auto rhs = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 1});
    // The qualified call selects the tensor store's function. The name is used as given, without
    // the _1 that a statement adds, so the rows of "f" are called f_1 to f_3 after the prefix.
    model().TensorModel::addConstraint(name, expression, sense, nullptr, rhs);
  }
};

TEST_F(TensorConstraintTest, RelationsBecomeTensorConstraints) {
  run("subto c: a + [2; 0; -1] >= 5; subto d: a == 4;");
  const NDCon& c = *model().tensorConstraints().at("c_1");
  EXPECT_EQ(c.sense(), NDCon::kGreaterEqual);
  // The right side stays a single 5 for all three cells; the offsets [2; 0; -1] remain on the left
  // until conversion.
  ASSERT_EQ(c.rhs()->cellCount(), 1);
  EXPECT_EQ(c.rhs()->cells()[0]->constant(), 5);
  EXPECT_EQ(model().tensorConstraints().at("d_1")->sense(), NDCon::kEqual);
  // Registry records and symbol entries, but nothing in "_con".
  EXPECT_EQ(instance_.constraints().count(), 2u);
  EXPECT_EQ(instance_.constraints().find(1)->name(), "c");
  EXPECT_EQ(symbol("c")->entries().size(), 1u);
  EXPECT_EQ(printed("print _ncons;"), "0\n");
  EXPECT_TRUE(model().constraints().empty());

  run("maximize o: [1, 1, 1] * a;");
  ASSERT_TRUE(model().tensorObjective());
  EXPECT_EQ(model().tensorObjective()->sense(), 1);
  // A tensor objective makes no symbol, unlike an objective statement in the scalar mode.
  EXPECT_FALSE(symbol("o"));
}

TEST_F(TensorConstraintTest, ConversionToScalarRows) {
  run("subto c: a + [2; 0; -1] >= 5; maximize o: [1, 1, 1] * a;");
  convert();
  // Only the scalar cells are left among the variables, each with the bounds 0 and 10 declared for
  // a.
  EXPECT_EQ(variableNames(), (std::vector<std::string>{"a@@0", "a@@1", "a@@2"}));
  EXPECT_EQ(var("a@@1").lower(), 0);
  EXPECT_EQ(var("a@@1").upper(), 10);
  EXPECT_EQ(keys("a"), (std::vector<std::string>{"[0]", "[1]", "[2]"}));
  // Conversion moves each cell's offset to the right: 5 - 2 = 3, 5 - 0 = 5 and 5 - (-1) = 6. Cells
  // count from 0 in variable names, but rows count from 1.
  EXPECT_EQ(rowOf("_tensor2scalar_cons_c_1_1"), "1: 1a@@0 [3, 1.79769e+308]");
  EXPECT_EQ(rowOf("_tensor2scalar_cons_c_1_2"), "1: 1a@@1 [5, 1.79769e+308]");
  EXPECT_EQ(rowOf("_tensor2scalar_cons_c_1_3"), "1: 1a@@2 [6, 1.79769e+308]");
  // The converted objective is found under a fixed internal name, not under the o of the
  // statement.
  const Obj& objective = *model().getObjective("qarn_internal_obj_name");
  EXPECT_EQ(objective.sense(), Obj::kMaximize);
  EXPECT_EQ(objective.rowLength(), 3);

  const std::string first = snapshot();
  convert();
  // The second conversion must neither add rows again nor renumber what the first one made.
  EXPECT_EQ(snapshot(), first);
}

TEST_F(TensorConstraintTest, SensesOfConvertedRows) {
  run("subto l: a <= 2; subto e: a == 4;");
  convert();
  EXPECT_EQ(rowOf("_tensor2scalar_cons_l_1_3"), "2: 1a@@2 [-1.79769e+308, 2]");
  EXPECT_EQ(rowOf("_tensor2scalar_cons_e_1_1"), "4: 1a@@0 [4, 4]");

  // An unknown sense is accepted when the constraint is added and is refused only by the
  // conversion.
  addConstraint("z", std::make_shared<NDMono>(), "");
  qarn_test::expectError([&] { convert(); }, ErrorKind::RuntimeError,
                         "fail to generate scalar constraint.");
}

TEST_F(TensorConstraintTest, FunctionCellsGetAuxiliaryRecords) {
  auto root = std::make_shared<NDMono>();
  // This operation becomes a square root of each cell. The cell is first put into an auxiliary
  // variable, and the row's nonlinear part refers to that variable instead of a@@2 itself.
  root->setOp(1);
  addConstraint("f", root, "<=");
  convert();
  const Var& cell = var("a_flatten_2");
  EXPECT_EQ(cell.varClass(), kAuxiliary);
  EXPECT_EQ(cell.definition()->monos()[0]->factor(0)->name(), "a@@2");
  const TermPtr& body = row("_tensor2scalar_cons_f_3").nonlinear();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->monos()[0]->type(), kSqrt);
  // Comparing addresses proves that the body uses the very variable stored in the model, not an
  // equal copy.
  EXPECT_EQ(body->monos()[0]->factor(0).get(), &cell);

  const std::string first = snapshot();
  convert();
  EXPECT_EQ(snapshot(), first);
  // The reference from before the second conversion is still the one in use, so the auxiliary
  // variable was reused and not replaced.
  EXPECT_EQ(row("_tensor2scalar_cons_f_3").nonlinear()->monos()[0]->factor(0).get(), &cell);
}

TEST_F(TensorConstraintTest, ConversionErrors) {
  auto tangent = std::make_shared<NDMono>();
  tangent->setOp(9);
  addConstraint("t", tangent, "<=");
  qarn_test::expectError([&] { convert(); }, ErrorKind::NotImplementedError,
                         "tensor operation 9 has no scalar form and cannot be converted");
  // Adding "t" again without an expression takes the failing operation out of the way, so that the
  // next conversion error comes from "m".
  model().TensorModel::addConstraint("t", nullptr, "<=", nullptr, nullptr);

  auto mismatched = std::make_shared<NDMono>();
  mismatched->setOp(NDMono::kElementwise);
  // The coefficient has two cells and a has three, so the elementwise product cannot be formed.
  mismatched->setCoefficient(std::make_shared<TermMatrix>(std::vector<int64_t>{2, 1}), true);
  addConstraint("m", mismatched, ">=");
  std::string printedError;
  printedError = qarn_test::captureStderr([&] {
    qarn_test::expectError([&] { convert(); }, ErrorKind::RuntimeError,
                           "tensor constraint 'm' expands to no scalar rows");
  });
  // The mismatch is printed to stderr, and the error thrown afterwards reports only that no rows
  // came out. The ".*" is the operator's literal text, as the comparison is exact and not a
  // pattern.
  EXPECT_EQ(printedError, "Error: shapes of two operand are not matched when call .* \n");
}

TEST_F(TensorConstraintTest, ObjectivesOfMoreThanOneCellAreRefused) {
  // The statement itself is accepted although a has three cells; the check comes with the
  // conversion.
  run("minimize o: a;");
  qarn_test::expectError([&] { convert(); }, ErrorKind::TypeError,
                         "objective function must be scalar function");
}

TEST_F(TensorConstraintTest, RelationsThatWouldLoseTheConstraint) {
  run("var q;");
  // The scalar q gives e2 a right side with a variable. Most cases are refused on their first run,
  // while e5 fails only when the loop reaches it again.
  const struct {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"subto e1: 5 <= a;", ErrorKind::TypeError,
       "a tensor constraint needs its tensor expression on the left side"},
      {"subto e2: a >= q;", ErrorKind::ValueError,
       "the right side of a tensor constraint must not hold variables"},
      {"subto e3: a >= [1; 2; 3];", ErrorKind::TypeError,
       "the right side of a tensor constraint must be a constant, not 'nmterm'"},
      {"subto e4: a != 3;", ErrorKind::NotImplementedError,
       "constraints with \"!=\" are not implemented"},
      {"forall {i in 1..2} do { subto e5: a >= i; }", ErrorKind::NameError,
       "duplicate constraint name 'e5'"},
  };
  for (const auto& c : cases) expectFailure(c.statement, c.kind, c.message);
  // The count also shows that the refused statements e1 to e4 left no record behind.
  EXPECT_EQ(instance_.constraints().count(), 1u) << "only the first run of e5";
}

}  // namespace
}  // namespace core
