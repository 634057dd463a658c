/*
 * Builds the text of linear and quadratic entries from a coefficient prefix and variable texts,
 * joins such pieces into a body, and expands auxiliary variables while collecting variables.
 */
#include "algebra/RecordText.h"

#include <cmath>

#include "algebra/Mono.h"
#include "values/Numbers.h"

namespace core {

namespace {

// What a coefficient shows before its factor: nothing for one, "-" for
// minus one, else its text and "*".
std::string coefficientPrefix(double coef) {
  // Only whole coefficients can lose their digits; 0 fails the first test and keeps its number and
  // "*".
  if (coef != 0 && std::trunc(coef) == coef) {
    if (std::fabs(coef - 1) < 1e-15) return {};
    if (std::fabs(coef + 1) < 1e-15) return "-";
  }
  return numberText(coef) + "*";
}

}  // namespace

std::string entryText(double coef, const Var& var) {
  const std::string prefix = coefficientPrefix(coef);
  // Any prefix, even a lone "-", needs factorText so that it applies to the whole of a sum.
  return prefix.empty() ? var.toString(3) : prefix + var.factorText();
}

std::string quadraticText(const QuadEntry& entry) {
  return coefficientPrefix(entry.coef) + entry.first->factorText() + "*" +
         entry.second->factorText();
}

void appendTermPieces(std::string& text, const Term& term) {
  for (const MonoPtr& mono : term.monos()) appendBodyPiece(text, mono->toString(3));
}

void appendBodyPiece(std::string& text, const std::string& piece) {
  if (piece.empty()) return;
  if (!text.empty()) text += piece[0] == '-' ? " " : " +";
  text += piece;
}

void expandVarInto(VarSet& set, const VarPtr& var) {
  // An auxiliary variable without a definition is added itself.
  if (var->isAuxiliary() && var->definition()) var->definition()->collectVarsInto(set);
  else set.insert(var);
}

}  // namespace core
