// Small models for the MPS and LP writer tests, built through the flat model
// store the way the model-building statements build them.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "WriterTestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"

namespace mpslp_test {

inline constexpr double kInf = core::kInfinity;

// A variable declared with bounds (-kInf / kInf: none).
inline core::VarPtr addVar(core::FlatModel& model, const std::string& name,
                           int32_t varClass = core::kContinuous, double lower = -kInf,
                           double upper = kInf) {
  const core::Bound low =
      lower == -kInf ? core::Bound::minusInfinity() : core::Bound::finite(lower);
  const core::Bound up = upper == kInf ? core::Bound::plusInfinity() : core::Bound::finite(upper);
  return model.addVariable(name, varClass, low, up, 0, 0);
}

using qarn_test::linearTerm;

inline void subto(core::FlatModel& model, const std::string& name, int32_t boundKind,
                  const core::TermPtr& term, double lower, double upper = 0, uint32_t flags = 0) {
  model.addConstraint(nullptr, name, boundKind, flags, term, lower, upper);
}

inline core::ObjPtr maximize(core::FlatModel& model, const std::string& name,
                             const core::TermPtr& term) {
  core::ObjPtr obj = model.addObjective(name, term);
  obj->setSense(core::Obj::kMaximize);
  return obj;
}

// var x integer >= 0 <= 5; var y binary; subto c: x + y >= 1;
// subto r: 1 <= x + y <= 4; minimize o: 3 + 2*x + y;
inline void buildMixedIntegerModel(core::FlatModel& model) {
  auto x = addVar(model, "x", core::kInteger, 0, 5);
  auto y = addVar(model, "y", core::kBinary, 0, 1);
  subto(model, "c", core::kLowerOnly, linearTerm({{1, x}, {1, y}}), 1);
  subto(model, "r", core::kRangeBounds, linearTerm({{1, x}, {1, y}}), 1, 4);
  model.addObjective("o", linearTerm({{2, x}, {1, y}}, 3));
}

// var x >= 0; var y >= 0; minimize o: x + y;
// subto c: x + y + exp(x) >= 2;  (exp through the auxiliaries _t and _r)
inline void buildExpRowModel(core::FlatModel& model) {
  auto x = addVar(model, "x", core::kContinuous, 0);
  auto y = addVar(model, "y", core::kContinuous, 0);
  auto t = addVar(model, "@@c_t_0", core::kAuxiliary);
  t->setDefinition(linearTerm({{1, x}}));
  auto r = addVar(model, "@@c_r_1", core::kAuxiliary);
  auto expOfT = std::make_shared<core::Term>();
  expOfT->addProduct(t, 1, core::kExp);
  r->setDefinition(expOfT);
  subto(model, "c", core::kLowerOnly, linearTerm({{1, x}, {1, y}, {1, r}}), 2);
  model.addObjective("o", linearTerm({{1, x}, {1, y}}));
}

}  // namespace mpslp_test
