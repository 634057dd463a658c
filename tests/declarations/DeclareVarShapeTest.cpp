// Shaped variable declarations: one scalar variable per cell in the scalar
// mode, one tensor variable per member in the vector mode, shaped bounds, and
// the shapes and bounds that are refused.
#include "DeclareVarFixture.h"
#include "algebra/NDVar.h"
#include "algebra/Shape.h"
#include "algebra/Var.h"
#include "interp/IRActionController.h"
#include "values/List.h"
#include "values/Numbers.h"

namespace core {
namespace {

using Names = std::vector<std::string>;

TEST_F(DeclareVarTest, EachCellIsAVariableNamedByItsLinearNumber) {
  run("var x(2, 3) >= -1; var c(4);");
  EXPECT_EQ(namesInOrder(), (Names{"x@@0", "x@@1", "x@@2", "x@@3", "x@@4", "x@@5", "c@@0", "c@@1",
                                   "c@@2", "c@@3"}));
  // Cells are numbered with the last extent varying fastest: cell 4 of a 2 x 3 shape is row 1,
  // column 1, because 4 = 1 * 3 + 1.
  EXPECT_EQ(keys("x"), (Names{"[0, 0]", "[0, 1]", "[0, 2]", "[1, 0]", "[1, 1]", "[1, 2]"}));
  EXPECT_EQ(var("x@@4").indexTuple()->toString(1, false), "[1, 1]");
  EXPECT_EQ(var("x@@5").lower(), -1);
  ASSERT_TRUE(symbol("x")->shape());
  EXPECT_EQ(*symbol("x")->shape(), (Shape{2, 3}));
  // One extent n is a column: n x 1.
  EXPECT_EQ(*symbol("c")->shape(), (Shape{4, 1}));
  EXPECT_EQ(keys("c"), (Names{"[0, 0]", "[1, 0]", "[2, 0]", "[3, 0]"}));
}

TEST_F(DeclareVarTest, AZeroExtentDeclaresNoVariables) {
  // z adds no variable and w becomes 3 x 2, so the six names counted below all belong to w.
  run("var z(0, 3); var w(3.9, 2.2);");
  EXPECT_TRUE(symbol("z")->entries().empty());
  EXPECT_EQ(*symbol("z")->shape(), (Shape{0, 3}));
  EXPECT_EQ(*symbol("w")->shape(), (Shape{3, 2})) << "extents truncate toward zero";
  EXPECT_EQ(namesInOrder().size(), 6u);
}

TEST_F(DeclareVarTest, ShapedBoundsGiveEachCellItsOwnBound) {
  run("var w(2, 2) integer >= [0.5, -1.5, 2, 3] <= [9.5, 9, 9, 9];"
      " var s(2, 2) >= 2; var r(2) >= [0.5, 1.5];");
  // A lower bound rounds up and an upper bound rounds down, so the range never grows: 0.5 becomes
  // 1, -1.5 becomes -1, and the upper 9.5 becomes 9.
  EXPECT_EQ(var("w@@0").lower(), 1) << "rounded up for an integral class";
  EXPECT_EQ(var("w@@1").lower(), -1);
  EXPECT_EQ(var("w@@3").lower(), 3);
  EXPECT_EQ(var("w@@0").upper(), 9) << "rounded down for an integral class";
  // A scalar bound on a shaped declaration applies to each of its cells.
  for (const char* name : {"s@@0", "s@@1", "s@@2", "s@@3"}) EXPECT_EQ(var(name).lower(), 2);
  EXPECT_EQ(var("r@@0").lower(), 0.5) << "a continuous class keeps the cell";
  // A scalar fractional bound of an integer shaped variable is checked, not rounded.
  expectFailure("var n(2, 2) integer >= 0.5;", ErrorKind::ValueError,
                "integer var cannot assigned with floating-point value");
}

TEST_F(DeclareVarTest, ShapedBoundsMustHaveOneCellPerVariable) {
  // The shape has six cells; five values are too few here and seven are too many below, so neither
  // a short nor a long list is accepted.
  expectFailure("var w(2, 3) >= [1, 2, 3, 4, 5];", ErrorKind::ShapeError,
                "variable shape size is not equal to the lower bound size");
  expectFailure("var u(2, 3) <= [1, 2, 3, 4, 5, 6, 7];", ErrorKind::ShapeError,
                "variable shape size is not equal to the upper bound size");
  EXPECT_TRUE(model().variables().empty());
  // A refused declaration leaves its name free.
  EXPECT_FALSE(instance_.symbols().find("w"));
}

TEST_F(DeclareVarTest, IndexedShapedDeclarationNamesMemberThenCell) {
  // The grammar gives a shaped declaration no index set; the tree can have both.
  NodePtr tree = parsed("var x(2, 3) >= 0;");
  // Child 1 of a declaration holds its index set. The tmp statement is parsed only to lend that
  // node and is not evaluated, so tmp adds nothing to the count.
  tree->setChild(1, parsed("var tmp{i in 1..2};")->child(1));
  tree->eval();
  // Two members of six cells each give 12. Cells vary inside a member, so position 5 is the last
  // cell of member 1 and position 6 the first cell of member 2.
  EXPECT_EQ(namesInOrder().size(), 12u);
  EXPECT_EQ(namesInOrder()[5], "x@@[1]@@5");
  EXPECT_EQ(namesInOrder()[6], "x@@[2]@@0");
  // The key is the member followed by the cell's row and column: cell 4 is [1, 1], which gives [2,
  // 1, 1].
  EXPECT_EQ(var("x@@[2]@@4").indexTuple()->toString(1, false), "[2, 1, 1]");
  EXPECT_EQ(keys("x").back(), "[2, 1, 2]");
}

TEST_F(DeclareVarTest, AnEmptyShapeListIsOneCell) {
  NodePtr tree = parsed("var x(2, 3);");
  NodePtr noExtents = CodeNode::create(&instance_.parser(), nullptr, 0);
  noExtents->setList(std::make_shared<List>());
  // Child 7 holds the shape. An empty list there differs from an unshaped declaration: the name
  // still gets a cell number, though the key stays empty.
  tree->setChild(7, noExtents);
  tree->eval();
  EXPECT_EQ(namesInOrder(), (Names{"x@@0"}));
  EXPECT_EQ(keys("x"), (Names{""}));
}

TEST_F(DeclareVarTest, ShapesAreCountedInSixtyFourBitsBeforeTheSymbolExists) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"var x(2, -3);", "variable 'x' has a negative extent in its shape (2,-3)"},
      {"var x(-1);", "variable 'x' has a negative extent in its shape (-1,1)"},
      // 65536 * 65537 wraps to 65536 in 32 bits.
      {"var x(65536, 65537);", "variable 'x' of shape (65536,65537) has more than 134217728 cells"},
      {"var x(1e30, 1e30);",
       "variable 'x' of shape (9223372036854775807,9223372036854775807) has more than 134217728 "
       "cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case declares x, so each needs an instance where that name has not been used.
    ModelInstance fresh;
    qarn_test::expectLocatedError([&] { fresh.eval(c.text); }, ErrorKind::ShapeError, c.message);
    EXPECT_FALSE(fresh.symbols().find("x"));
    EXPECT_TRUE(fresh.model().variables().empty());
  }
  // A zero extent makes any other extent harmless.
  run("var e(65536, 65536, 0);");
  // The first two extents alone multiply to 4294967296, far above the limit, but the final 0
  // brings the count to no cells and the declaration is accepted.
  EXPECT_TRUE(symbol("e")->entries().empty());
}

TEST_F(DeclareVarTest, VectorModeMakesOneTensorVariablePerMember) {
  // The mode has to be set before the declaration is evaluated, since it decides whether a shape
  // yields scalar cells or one tensor.
  instance_.parser().setModelMode(IRActionController::kVectorMode);
  run("var x(2, 3) >= 1 <= 4; var s >= 0;");
  // This reference is read again after y is declared, so it has to follow the model's own
  // container, not a copy made here.
  const auto& tensors = model().tensorVariables();
  ASSERT_EQ(tensors.size(), 1u);
  const NDVar& x = *tensors.at("x");
  EXPECT_EQ(x.lower(), 1);
  EXPECT_EQ(x.upper(), 4);
  EXPECT_EQ(symbol("x")->kind(), static_cast<int32_t>(SymbolKind::MatrixVar));
  // A tensor variable is reached through the model's tensor container; the symbol lists no entries
  // for it.
  EXPECT_TRUE(symbol("x")->entries().empty());
  // Unshaped declarations stay scalar.
  EXPECT_EQ(namesInOrder(), (Names{"s"}));

  NodePtr tree = parsed("var y(2) <= 3;");
  tree->setChild(1, parsed("var tmp{i in 1..2};")->child(1));
  tree->eval();
  // An index set in the vector mode gives one tensor per member, named by the member alone with no
  // cell number.
  EXPECT_TRUE(tensors.count("y@@[1]") && tensors.count("y@@[2]"));
  EXPECT_EQ(tensors.at("y@@[2]")->upper(), 3);
  // s is found at index 0 although x came first, so tensors take no number from the scalar
  // variables; otherwise namesInOrder would fail on its bounds-checked access.
  EXPECT_EQ(namesInOrder(), (Names{"s"}));
}

TEST_F(DeclareVarTest, ShapedBoundsNeedAScalarModeShapedDeclaration) {
  expectFailure("var x >= [1, 2];", ErrorKind::ShapeError,
                "shaped lower bound given for unshaped variable 'x'");
  expectFailure("var y{i in 1..2} <= [1, 2];", ErrorKind::ShapeError,
                "shaped upper bound given for unshaped variable 'y'");
  // The two refusals above ran in the scalar mode; from here on the same instance makes tensors,
  // which take no shaped bound even when its two values fit the shape.
  instance_.parser().setModelMode(IRActionController::kVectorMode);
  expectFailure("var t(2) >= [1, 2];", ErrorKind::ShapeError,
                "shaped lower bound given for tensor variable 't'");
  EXPECT_TRUE(model().variables().empty());
  EXPECT_TRUE(model().tensorVariables().empty());
  EXPECT_FALSE(instance_.symbols().find("y"));
}

}  // namespace
}  // namespace core
