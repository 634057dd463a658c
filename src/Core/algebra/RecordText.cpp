#include "algebra/RecordText.h"

#include <cmath>

#include "values/Numbers.h"

namespace core {

namespace {

std::string coefficientTimes(double coef, const std::string& what) {
  if (coef != 0 && std::trunc(coef) == coef) {
    if (std::fabs(coef - 1) < 1e-15) return what;
    if (std::fabs(coef + 1) < 1e-15) return "-" + what;
  }
  return numberText(coef) + "*" + what;
}

}  // namespace

std::string entryText(double coef, const Var& var) { return coefficientTimes(coef, var.toString(3)); }

std::string quadraticText(const QuadEntry& entry) {
  return coefficientTimes(entry.coef, entry.first->toString(3) + "*" + entry.second->toString(3));
}

void appendBodyPiece(std::string& text, const std::string& piece) {
  if (piece.empty()) return;
  if (!text.empty()) text += piece[0] == '-' ? " " : " +";
  text += piece;
}

void expandVarInto(VarSet& set, const VarPtr& var) {
  if (var->isAuxiliary() && var->definition()) var->definition()->collectVarsInto(set);
  else set.insert(var);
}

}  // namespace core
