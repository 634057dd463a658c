// Integrality, bounds, auxiliary variables, rows and warnings of the logical
// linearisations.
#include "instructions/LogicSupport.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "algebra/AuxVariable.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConstraintSupport.h"
#include "interp/CodeNode.h"
#include "values/Entry.h"
#include "values/Numbers.h"
#include "values/Symbol.h"

namespace core {

namespace {

bool isIntegerClass(const Var& var) {
  const int32_t varClass = var.varClass();
  return varClass == kInteger || varClass == kBinary || varClass == kImplicitInteger;
}

// The coefficient test comes first, and a kind other than kProduct fails even over integer
// variables: a reciprocal of a whole number, for instance, is rarely whole.
bool isIntegralMono(const Mono& mono) {
  if (mono.type() != kProduct || !isWholeNumber(mono.coef())) return false;
  return std::all_of(mono.factors().begin(), mono.factors().end(),
                     [](const VarPtr& var) { return isIntegerClass(*var); });
}

struct Interval {
  double low;
  double high;
};

// coef times the product of the factors' ranges; false when a range is unbounded.
bool monoInterval(const Mono& mono, Interval& out) {
  Interval product{1, 1};
  for (const VarPtr& var : mono.factors()) {
    // One unbounded factor ends the work before its infinite end enters a multiplication; `out` is
    // then left as the caller set it.
    if (var->lower() <= -kInfinity || var->upper() >= kInfinity) return false;
    // Either end may be negative, so the extremes can come from any pairing of ends. For [-2, 3]
    // times [-5, 4] the candidates are 10, -8, -15 and 12, giving [-15, 12]. A variable that
    // occurs twice is treated as two independent ones: x * x over [-2, 3] gives [-6, 9], wider
    // than the true range but still containing it.
    const double ends[] = {product.low * var->lower(), product.low * var->upper(),
                           product.high * var->lower(), product.high * var->upper()};
    product = {*std::min_element(std::begin(ends), std::end(ends)),
               *std::max_element(std::begin(ends), std::end(ends))};
  }
  // A negative coefficient swaps the ends: -2 times [-6, 9] yields 12 and -18, which the min and
  // max below store as [-18, 12].
  const double a = mono.coef() * product.low;
  const double b = mono.coef() * product.high;
  out = {std::min(a, b), std::max(a, b)};
  return true;
}

TermBounds productBounds(const Term& term) {
  Interval sum{term.constant(), term.constant()};
  for (const MonoPtr& mono : term.monos()) {
    Interval part{};
    // A single unbounded monomial gives up both sides, even where one end could be known: x * y
    // with both variables at least 0 and no upper limit still gets minus infinity as its lower
    // bound.
    if (!monoInterval(*mono, part)) return {Bound::minusInfinity(), Bound::plusInfinity()};
    sum.low += part.low;
    sum.high += part.high;
  }
  return {Bound::finite(sum.low), Bound::finite(sum.high)};
}

}  // namespace

// Each part is judged by itself, so the answer errs towards false: 0.5 x + 0.5 x held as two
// monomials is rejected although the sum is whole for integer x.
bool isIntegralTerm(const Term& term) {
  return isWholeNumber(term.constant()) &&
         std::all_of(term.monos().begin(), term.monos().end(),
                     [](const MonoPtr& mono) { return isIntegralMono(*mono); });
}

TermBounds termBounds(const Term& term) {
  const bool products = std::any_of(term.monos().begin(), term.monos().end(),
                                    [](const MonoPtr& mono) { return mono->size() > 1; });
  // One product is enough to send the whole term, its linear monomials included, through the
  // interval sum.
  if (products) return productBounds(term);
  return {term.lowerBound(), term.upperBound()};
}

EntryPtr makeIntegerAux(BaseParser& parser, const std::string& base, const char* suffix,
                        double lower, double upper) {
  return makeAuxVariableEntry(*parser.model(), base, suffix, kInteger, Bound::finite(lower),
                              Bound::finite(upper));
}

void collectAuxEntries(BaseParser& parser, std::initializer_list<EntryPtr> entries) {
  SymbolPtr symbol = parser.instance()->symbols().find("@@");
  // Without the symbol the entries are silently left uncollected; no error is raised.
  if (!symbol) return;
  for (const EntryPtr& entry : entries) symbol->addEntry(entry);
}

TermPtr unitTerm(const EntryPtr& entry) {
  TermPtr term = makeEmptyTerm();
  term->addVar(entry);
  return term;
}

void appendSummands(Term& term, std::initializer_list<Summand> summands) {
  for (const auto& [coef, entry] : summands) term.addMono(entry, coef, kProduct);
}

void addLogicRow(BaseParser& parser, const std::string& base, const char* suffix,
                 const TermPtr& term, int32_t boundKind, double value) {
  // The constant must be read before it is cleared. A row 2 x + 3 <= 10 becomes 2 x <= 7. The
  // caller's own term object is changed, so it no longer carries its constant afterwards.
  value -= term->constant();
  term->setConstant(0);
  addAuxConstraint(*parser.instance(), *parser.model(), base, suffix, term, boundKind, value);
}

void warnAt(const NodePtr& at, int32_t number, const char* text) {
  ModelInstance* instance = at->parser() ? at->parser()->instance() : nullptr;
  // A node without a parser or instance stays silent. The number only selects whether to report
  // and is not printed itself.
  if (!instance || !instance->shouldReport(number)) return;
  std::cerr << text << '\n' << std::flush;
  at->printDiagnostic("");
}

}  // namespace core
