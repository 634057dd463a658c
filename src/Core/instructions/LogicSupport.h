// What the linearisations of logical constructs share: the integrality test
// and the bounds of a term, integer auxiliary variables collected in the
// builtin symbol "@@", auxiliary rows over them, and numbered warnings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "Forward.h"
#include "interp/Bound.h"

namespace core {

// True when the term takes only whole values: every monomial is a product of
// variables of class 1, 2 or 3 with a whole coefficient, and the constant is
// whole (each up to rounding, isWholeNumber).
bool isIntegralTerm(const Term& term);

// The bounds of a term from its variables' bounds. A linear term gives
// Term::lowerBound and Term::upperBound; a product of several variables is
// bounded by interval arithmetic over its factors.
struct TermBounds {
  Bound lower;
  Bound upper;
  bool finite() const { return lower.isFinite() && upper.isFinite(); }
};
TermBounds termBounds(const Term& term);

// An integer (class 1) auxiliary variable in [lower, upper] named by the
// auxiliary scheme from `base` and `suffix`.
EntryPtr makeIntegerAux(BaseParser& parser, const std::string& base, const char* suffix,
                        double lower, double upper);
// Appends the entries, in order, to the model instance's builtin symbol "@@".
void collectAuxEntries(BaseParser& parser, std::initializer_list<EntryPtr> entries);
// A fresh term 1 * (the entry's variable).
TermPtr unitTerm(const EntryPtr& entry);

using Summand = std::pair<double, EntryPtr>;
// Appends coef * (the entry's variable) for every summand, in order.
void appendSummands(Term& term, std::initializer_list<Summand> summands);

// An auxiliary row `term` (kind) `value`. A constant the term carries (from a
// copied operand) moves into the value, so the row keeps its meaning.
void addLogicRow(BaseParser& parser, const std::string& base, const char* suffix,
                 const TermPtr& term, int32_t boundKind, double value);

// --- conditions over variables (the i_vbool_* instructions on evaluated operands) ---
// Each stores in `node` the term 1 * "_re" of a new 0/1 variable "_re" tied
// to its operands by auxiliary variables and rows.

// Relations of a term lhs to a term rhs.
enum class TermRelation : int32_t { Less, LessOrEqual, Equal, Unequal, GreaterOrEqual, Greater };
// lhs (relation) rhs; `node`'s child 0 locates the warnings.
void relateConditionTerms(const NodePtr& node, TermRelation relation, const TermPtr& lhs,
                          const TermPtr& rhs);
// a and b, a or b, a xor b and not a, of 0/1 terms.
void andConditionTerms(const NodePtr& node, const TermPtr& a, const TermPtr& b);
void orConditionTerms(const NodePtr& node, const TermPtr& a, const TermPtr& b);
void xorConditionTerms(const NodePtr& node, const TermPtr& a, const TermPtr& b);
void negateConditionTerm(const NodePtr& node, const TermPtr& a);

// When the instance lets warning `number` through: `text` and a line end on
// standard error, then the position report of `at`.
void warnAt(const NodePtr& at, int32_t number, const char* text);

}  // namespace core
