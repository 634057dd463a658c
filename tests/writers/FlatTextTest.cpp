// The flat text listing of the tensor side of a model.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "NlTestSupport.h"
#include "TestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/NDCon.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "algebra/TermMatrix.h"

using namespace core;

namespace {

// Compares the flat text of small tensor models with exact strings. The helpers build one-cell
// coefficients, single monomials and auxiliary variables, and flatText runs the writer and hands
// back what it wrote. Expected listings start with kHeader, while the monomial and constraint
// checks call text() directly and need no file. The last test sends the listing to a device that
// refuses data and expects an IOWriteError.
const std::string kHeader = "###################\n# Flat QARN output \n###################\n\n";

// Each call makes a new matrix, so expected strings built from a second coefficient of equal value
// hold only because toString depends on the content.
TermMatrixPtr coefficient(double value) {
  auto m = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 1});
  m->cells()[0]->setConstant(value);
  return m;
}

// The monomial is taken out of a local expression, so the returned pointer must keep it alive
// after that expression is gone.
NDMonoPtr monoOf(const NDVarPtr& var, int32_t op) {
  auto expr = std::make_shared<NDExpr>(var);
  expr->monomials()[0]->setOp(op);
  return expr->monomials()[0];
}

// An auxiliary variable defined by the sum of plain monomials over `vars`.
NDVarPtr auxSum(const std::vector<NDVarPtr>& vars) {
  auto sum = std::make_shared<NDExpr>();
  for (const NDVarPtr& var : vars) sum->addMono(monoOf(var, NDMono::kPlain));
  auto aux = std::make_shared<NDVar>(sum);
  aux->setAux(NDVar::kAuxiliary);
  return aux;
}

std::string flatText(FlatModel& model) {
  return qarn_test::writtenText([&](AtomicFile& file) { model.write(file, kWriteFlat, ""); });
}

TEST(FlatTextTest, ListingOfAModel) {
  FlatModel model("flat");
  NDVarPtr x = model.addVar("x", {3});
  auto aux = auxSum({x});
  model.addAuxVar(aux);
  auto expr = std::make_shared<NDExpr>(x);
  TermMatrixPtr a = coefficient(2);
  expr->monomials()[0]->setCoefficient(a, true);
  // The qualified call picks the tensor side's addObjective, which takes an NDExpr. Scalar terms
  // go through model.addObjective.
  model.TensorModel::addObjective("z", expr, 0);
  // Names must be given before writing. An unnamed coefficient prints as its whole matrix, as the
  // last check of MonomialTexts shows.
  model.nameParameters();
  // The auxiliary variable was added to the model, yet only x is listed under VAR.
  EXPECT_EQ(flatText(model), kHeader + "PARAM a_0=" + a->toString() + ";\n\nVAR x(3);\nminimize\n\ta_0*x;\ns.t.\n");
}

TEST(FlatTextTest, ModelWithoutTensorObjective) {
  FlatModel model("scalar");
  NDVarPtr y = model.addVar("y", {2, 4});
  model.TensorModel::addConstraint("c", std::make_shared<NDExpr>(y), "<=", nullptr, coefficient(1));
  // Without a right side the constraint is listed as a bare ";", with neither y nor the sense.
  model.TensorModel::addConstraint("d", std::make_shared<NDExpr>(y), ">=", nullptr, nullptr);
  const std::string rhs = coefficient(1)->toString();
  EXPECT_EQ(flatText(model), kHeader + "\nVAR y(2,4);\nminimize\n0;\ns.t.\n\ty<=" + rhs + ";\n\t;\n");
}

TEST(FlatTextTest, MonomialTexts) {
  TensorModel model;
  NDVarPtr y = model.addVar("y", {2});
  NDVarPtr a = model.addVar("a", {2}), b = model.addVar("b", {2});
  auto transposed = std::make_shared<NDExpr>();
  transposed->addMono(monoOf(y, NDMono::kTranspose));
  auto transposedAux = std::make_shared<NDVar>(transposed);
  transposedAux->setAux(NDVar::kAuxiliary);
  // Auxiliaries are replaced by their definition: a+b squared gives (a+b)^2, while a sum of y
  // alone gives y^2.
  const struct {
    NDMonoPtr mono;
    const char* text;
  } cases[] = {
      {monoOf(y, 5), "LN(y)"},
      {monoOf(y, 25), "f(y)"},
      {monoOf(y, 18), "|y|"},
      {monoOf(y, NDMono::kTranspose), "(y)^T"},
      {monoOf(y, 30), "(y)^-1"},
      {monoOf(y, 29), "y^2"},
      {monoOf(y, NDMono::kElementwise), "y"},
      {monoOf(auxSum({a, b}), 29), "(a+b)^2"},  // a sum keeps its parentheses
      {monoOf(auxSum({y}), 29), "y^2"},
      {monoOf(transposedAux, 0), "(y)^T"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.mono->text(), c.text);

  // The elementwise operator shows only next to a coefficient, as ".*"; alone the monomial is just
  // y.
  NDMonoPtr scaled = monoOf(y, NDMono::kElementwise);
  scaled->setCoefficient(coefficient(3), true);
  EXPECT_EQ(scaled->text(), coefficient(3)->toString() + ".*y");
}

TEST(FlatTextTest, ConstraintWithoutSenseAndParameterOrder) {
  FlatModel model("order");
  NDVarPtr x = model.addVar("x", {1});
  // Twelve parameters reach two-digit numbers, which shows that the names are sorted as text: a_10
  // comes before a_2.
  for (int i = 0; i < 12; ++i) {
    auto expr = std::make_shared<NDExpr>(x);
    expr->monomials()[0]->setCoefficient(coefficient(i), true);
    // For i = 10 and 11 the names become c100 and c101. The sense "~" adds no text between the
    // left and right sides.
    model.TensorModel::addConstraint("c" + std::to_string(i < 10 ? i : i + 90), expr, "~", nullptr, coefficient(0));
  }
  model.nameParameters();
  std::string names;
  for (const auto& [name, matrix] : model.parameters()) names += name + " ";
  EXPECT_EQ(names, "a_0 a_1 a_10 a_11 a_2 a_3 a_4 a_5 a_6 a_7 a_8 a_9 ");
  EXPECT_EQ(model.tensorConstraints().at("c0")->text(), "a_0*x" + coefficient(0)->toString());
}

TEST(FlatTextTest, FailedWriteRaisesIoWriteError) {
  FlatModel model("full");
  // On Linux, writes to /dev/full fail with "No space left on device".
  AtomicFile file("/dev/full");
  qarn_test::expectError(
      [&] {
        // Buffered data may reach the device only on commit, so both steps stand inside the
        // checked call.
        writeFlatText(file, model);
        file.commit();
      },
      ErrorKind::IOWriteError, "File write error: /dev/full: No space left on device");
}

}  // namespace
