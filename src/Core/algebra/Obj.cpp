// Objective records: value, referenced variables, variable collection, texts.
#include "algebra/Obj.h"

#include "algebra/RecordText.h"
#include "algebra/TermEvaluator.h"
#include "algebra/Var.h"

namespace core {

Obj::Obj(std::string name) : name_(std::move(name)) {}

// Leaves the name, the index and the row's head and length untouched; the linear entries are not
// unlinked here.
void Obj::resetDeclaration() {
  sense_ = kMinimize;
  objClass_ = 0;
  constant_ = 0;
  solveResult_.reset();
  quadratics_.clear();
  nonlinear_.reset();
  varSet_.reset();
}

void Obj::addQuadratic(const VarPtr& x, const VarPtr& y, double c) {
  quadratics_.push_front({x, y, c});
}

double Obj::value() const {
  return constant_ + TermEvaluator::body(row(), quadratics_, nonlinear_.get());
}

// Covers the linear row only; variables found solely in quadratic entries or the nonlinear part
// are not returned.
std::vector<VarPtr> Obj::referencedVars() const {
  std::vector<VarPtr> vars;
  vars.reserve(static_cast<size_t>(rowLength_));
  for (const NonzeroObj& e : row()) vars.push_back(e.var->share());
  return vars;
}

// A collected set counts even if it is empty, so calling collectVarSet() makes this false until
// the set is cleared.
bool Obj::isConstant() const {
  return rowHead_ == 0 && quadratics_.empty() && !nonlinear_ && !varSet_;
}

void Obj::collectVarSet(bool nonlinear) {
  // An existing set is added to, so results of earlier calls stay in it until clearVarSet() or
  // resetDeclaration().
  if (!varSet_) varSet_ = std::make_shared<VarSet>();
  collectRecordVars(*varSet_, row(), quadratics_, nonlinear_, nonlinear);
}

// The constant is left out, so an objective with nothing else yields an empty text, which
// toString() shows as "(null)".
std::string Obj::bodyText() const {
  std::string text;
  for (const QuadEntry& q : quadratics()) appendBodyPiece(text, quadraticText(q));
  if (nonlinear()) appendTermPieces(text, *nonlinear());
  for (const NonzeroObj& e : row()) appendBodyPiece(text, entryText(e.coef, *e.var));
  return text;
}

std::string Obj::toString() const {
  std::string body = bodyText();
  if (body.empty()) body = "(null)";
  return (sense_ == kMaximize ? "maximize " : "minimize ") + body;
}

}  // namespace core
