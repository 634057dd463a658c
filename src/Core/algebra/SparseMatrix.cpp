// The flat model store's coefficient matrices: add, find and remove entries.
#include "algebra/FlatModel.h"
#include "algebra/MatrixLinks.h"

namespace core {

Nonzero* FlatModel::addNonzero(Cons& cons, const VarPtr& var, double coef) {
  return matrix::add(nonzeros_, cons, var, coef);
}

Nonzero* FlatModel::findNonzero(const Cons& cons, const Var& var) const {
  return matrix::find(cons, var);
}

void FlatModel::removeNonzero(Nonzero* entry) { matrix::remove(nonzeros_, entry); }

NonzeroObj* FlatModel::addNonzeroObj(Obj& obj, const VarPtr& var, double coef) {
  return matrix::add(objNonzeros_, obj, var, coef);
}

NonzeroObj* FlatModel::findNonzeroObj(const Obj& obj, const Var& var) const {
  return matrix::find(obj, var);
}

void FlatModel::removeNonzeroObj(NonzeroObj* entry) { matrix::remove(objNonzeros_, entry); }

void FlatModel::clearRow(Cons& cons) { matrix::clearRow(nonzeros_, cons); }
void FlatModel::clearObjectiveRow(Obj& obj) { matrix::clearRow(objNonzeros_, obj); }

FlatModel::~FlatModel() {
  matrix::detachAll(nonzeros_);
  matrix::detachAll(objNonzeros_);
}

// Row merge: an existing entry takes the sum (and goes when it is exactly 0);
// otherwise a new entry is added, even for a coefficient 0.
void FlatModel::mergeIntoRow(Cons& cons, const VarPtr& var, double coef) {
  if (Nonzero* e = findNonzero(cons, *var)) {
    const double sum = e->coef + coef;
    if (sum != 0) e->coef = sum;
    else removeNonzero(e);
  } else {
    addNonzero(cons, var, coef);
  }
  if (var->isAuxiliary()) var->markUsed();
}

void FlatModel::mergeIntoObjective(Obj& obj, const VarPtr& var, double coef) {
  if (NonzeroObj* e = findNonzeroObj(obj, *var)) {
    const double sum = e->coef + coef;
    if (sum != 0) e->coef = sum;
    else removeNonzeroObj(e);
  } else {
    addNonzeroObj(obj, var, coef);
  }
  if (var->isAuxiliary()) var->markUsed();
}

}  // namespace core
