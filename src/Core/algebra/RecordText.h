// Helpers shared by the constraint and objective records: the texts of row
// and quadratic entries and the collection of a record's variables.
#pragma once

#include <string>

#include "algebra/NewestFirst.h"
#include "algebra/Nonzero.h"
#include "algebra/QuadEntry.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "algebra/VarSet.h"

namespace core {

// "x", "-x" or "c*x" for a coefficient c of variable x (mode-3 text; x in
// parentheses beside a coefficient when it shows a sum).
std::string entryText(double coef, const Var& var);
// The same with "x*y" in place of x.
std::string quadraticText(const QuadEntry& entry);
// The first non-empty piece as it is; later ones after " " (leading "-") or " +".
void appendBodyPiece(std::string& text, const std::string& piece);
// Every monomial of `term` (mode-3 text) as a body piece; the constant is left out.
void appendTermPieces(std::string& text, const Term& term);

// Adds `var` to the set, or the variables of its definition when it is an
// auxiliary variable with one.
void expandVarInto(VarSet& set, const VarPtr& var);

// With `nonlinear`: the nonlinear part's variables, both variables of every
// quadratic entry and the row's auxiliary variables, each expanded. Without:
// the row's ordinary variables whose coefficient is not 0.
template <typename Entry>
void collectRecordVars(VarSet& set, RowList<Entry> row, const NewestFirst<QuadEntry>& quadratics,
                       const TermPtr& nonlinearPart, bool nonlinear) {
  if (!nonlinear) {
    for (const Entry& e : row)
      if (!e.var->isAuxiliary() && e.coef != 0) set.insert(e.var->share());
    return;
  }
  if (nonlinearPart) nonlinearPart->collectVarsInto(set);
  for (const QuadEntry& q : quadratics) {
    expandVarInto(set, q.first);
    if (q.second != q.first) expandVarInto(set, q.second);
  }
  for (const Entry& e : row)
    if (e.var->isAuxiliary()) expandVarInto(set, e.var->share());
}

}  // namespace core
