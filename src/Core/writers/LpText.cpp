// The LP writer's text of row and objective bodies and of terms.
#include "writers/LpText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "algebra/Cons.h"
#include "algebra/Obj.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "writers/DroppedParts.h"

namespace core {

namespace {

constexpr int kLpPrecision = 15;
// Definitions nested deeper than this, or met after this many others in one
// comment, print as the variable's name: a comment stays short even when
// definitions share variables many times over.
constexpr int32_t kMaxExpansionLevel = 32;
constexpr int32_t kMaxExpansions = 1000;

// The opening text of a function monomial by code; "f(" for a code without a name.
constexpr std::array<std::pair<int32_t, std::string_view>, 25> kFunctionOpenings = {{
    {kExp, "exp("},     {kSqrt, "sqrt("},   {kLog10, "log("},
    {kLn, "ln("},       {kSin, "sin("},     {kCos, "cos("},
    {kTan, "tan("},     {kAsin, "asin("},   {kAcos, "acos("},
    {kAtan, "atan("},   {kAtan2, "atan2("}, {kSinh, "sinh("},
    {kCosh, "cosh("},   {kTanh, "tanh("},   {kAsinh, "asinh("},
    {kAcosh, "acosh("}, {kAtanh, "atanh("}, {kAbs, "abs("},
    {kSign, "sgn("},    {kPower, "pow("},   {kSignedPower, "sgnpow("},
    {kMin, "min("},     {kMax, "max("},     {kLog2, "log2("},
    {kLog1p, "log1p("},
}};

// A linear search, so the order of the table's entries does not matter.
std::string_view functionOpening(int32_t type) {
  for (const auto& [code, text] : kFunctionOpenings)
    if (code == type) return text;
  return "f(";
}

}  // namespace

// Keeps references to the buffer and the name table, so both must outlive this object. The flags
// in defined_ are taken once here; a definition given to a variable later would not change how its
// coefficients are sorted into text and comments.
LpText::LpText(OutputBuffer& out, const SolverNameTable& names,
               const VariableOrder& variables, std::string filler)
    : out_(out), names_(names), defined_(variables.size(), 0), filler_(std::move(filler)) {
  for (const Var* var : variables)
    defined_[tablePosition(var->index(), defined_.size())] = var->definition() != nullptr;
}

bool LpText::isDefined(const Var& var) const {
  return defined_[tablePosition(var.index(), defined_.size())] != 0;
}

// A row with only a nonlinear part also passes: none_of holds for an empty linear part, and there
// are no products to count.
bool LpText::holdsNoPart(const Cons& cons) const {
  if (cons.hasEmptyBody() || cons.indicatorVar()) return false;
  return std::none_of(cons.row().begin(), cons.row().end(),
                      [&](const Nonzero& e) { return !isDefined(*e.var); }) &&
         countProducts(cons) == 0;
}

bool LpText::isProduct(const QuadEntry& entry) const {
  return !isDefined(*entry.first) && !isDefined(*entry.second);
}

template <typename Row>
size_t LpText::countProducts(const Row& row) const {
  return static_cast<size_t>(std::count_if(row.quadratics().begin(), row.quadratics().end(),
                                           [&](const QuadEntry& q) { return isProduct(q); }));
}

std::string_view LpText::varName(const Var& var) const {
  return names_.variables[tablePosition(var.index(), names_.variables.size())];
}

// The counter returns to 0 right after a break, so 0 means that no counted term stands on the
// current line. The body writers rely on this to decide whether a line end is still due.
void LpText::countTerm(std::string_view lineBreak) {
  if (++counter_ < 6) return;
  out_.put(lineBreak);
  counter_ = 0;
}

// " + name", " - name" or " <signed coefficient> name".
void LpText::writeLinearTerm(double coef, std::string_view name) {
  // Room for the name, the number and three more characters: space, sign and space in the short
  // form. The text is built in place and becomes part of the output only at commit, so nothing
  // else may write to out_ in between.
  char* at = out_.reserve(name.size() + kNumberTextRoom + 3);
  *at++ = ' ';
  // A coefficient of 1 gives " + x" and -1 gives " - x"; others go through the signed number
  // format.
  if (coef == 1 || coef == -1) {
    *at++ = coef == 1 ? '+' : '-';
  } else {
    at = formatSignedGeneral(at, coef, kLpPrecision);
  }
  *at++ = ' ';
  std::memcpy(at, name.data(), name.size());
  out_.commit(at + name.size());
}

// Gives each comment a fresh budget of expansions. The term counter is left as it is.
void LpText::beginComment() {
  out_.put("\n\\ ");
  expansions_ = 0;
}

// The leading space opens a fresh line of the row, so its next term lies outside the comment and
// counts as the first.
void LpText::endComment() {
  out_.put("\n ");
  counter_ = 0;
}

void LpText::warnLpDegree(bool objective, const std::string& name, int32_t degree, bool warn) {
  if (warn) warnDroppedPart(FileFormat::Lp, objective, name, degree);
}

// --- bodies ------------------------------------------------------------------------

void LpText::writeLpRowBody(const Cons& cons, bool warn) {
  counter_ = 0;
  writeBody(cons, false, warn);
}

void LpText::writeObjectiveBody(const Obj& obj) {
  counter_ = 0;
  writeBody(obj, true, true);
  // Nothing is due after a quadratic part, which ends its own line, or after a comment, which
  // leaves the counter at 0.
  if (counter_ != 0) out_.put('\n');
}

void LpText::writeZeroBody() {
  counter_ = 0;
  writeFillerTerm();
  if (counter_ != 0) out_.put('\n');
}

// With an empty filler nothing is written and the counter stays put, so writeZeroBody adds no line
// end either.
void LpText::writeFillerTerm() {
  if (filler_.empty()) return;
  out_.put(" +0 ");
  out_.put(filler_);
  countTerm();
}

template <typename Row>
void LpText::writeBody(const Row& row, bool objective, bool warn) {
  const bool linearTerms = writeLpLinearPart(row, objective, warn);
  // Terms on comment lines do not count here: a row made only of defined variables still needs a
  // real term outside the comments.
  if (!linearTerms && countProducts(row) == 0) writeFillerTerm();
  // Only objectives write their constant here, and it must come before the quadratic bracket.
  if constexpr (std::is_same_v<Row, Obj>) {
    if (row.constant() != 0) {
      out_.put(' ');
      out_.signedGeneral(row.constant(), kLpPrecision);
      countTerm();
    }
  }
  writeLpQuadraticPart(row, objective, warn);
  writeLpNonlinearPart(row, objective, warn);
}

template <typename Row>
bool LpText::writeLpLinearPart(const Row& row, bool objective, bool warn) {
  bool written = false;
  for (const auto& e : row.row()) {
    const Var& var = *e.var;
    // The definition can be dereferenced below because the flag was set from a non-null one. Level
    // 1 stands for this first expansion.
    if (isDefined(var)) {
      beginComment();
      out_.signedGeneral(e.coef, kLpPrecision);
      out_.put(" (");
      printTermImpl(*var.definition(), true, 1);
      out_.put(')');
      endComment();
      warnLpDegree(objective, row.name(), var.definition()->degree(), warn);
      continue;
    }
    writeLinearTerm(e.coef, varName(var));
    written = true;
    countTerm();
  }
  return written;
}

// The entries with a defined variable on comment lines, then the products
// of two columns as " + [ c x ^ 2 c x * y ... ]" in rows; in objectives
// "[ ... ] / 2" with each coefficient doubled, the one form LP readers take
// there. Without such products there is no bracket: readers without a
// quadratic form (glpsol) refuse it, and others read "[" and "]" as columns.
template <typename Row>
void LpText::writeLpQuadraticPart(const Row& row, bool objective, bool warn) {
  // The entries left out go first, since a comment in the middle would break up the bracket.
  for (const QuadEntry& q : row.quadratics()) {
    if (isProduct(q)) continue;
    writeLeftOutEntry(q);
    warnLpDegree(objective, row.name(), 2, warn);
  }
  size_t left = countProducts(row);
  if (left == 0) return;
  // An objective entry of 3 x squared is written as 6 x ^ 2, which the closing "/ 2" brings back
  // to 3.
  const double scale = objective ? 2 : 1;
  if (counter_ != 0) out_.put("\n ");
  out_.put(" + [");
  counter_ = 0;
  for (const QuadEntry& q : row.quadratics()) {
    if (!isProduct(q)) continue;
    --left;
    writeLinearTerm(scale * q.coef, varName(*q.first));
    if (q.first == q.second) {
      out_.put(" ^ 2");
    } else {
      out_.put(" * ");
      out_.put(varName(*q.second));
    }
    // After the last product of an objective the line is not broken, even at the sixth term, so "
    // ] / 2" stays on the line of that product.
    if (objective && left == 0)
      ++counter_;
    else
      countTerm();
  }
  out_.put(objective ? " ] / 2\n" : " ]\n");
  counter_ = 0;
}

void LpText::writeLeftOutEntry(const QuadEntry& entry) {
  beginComment();
  out_.signedGeneral(entry.coef, kLpPrecision);
  out_.put(" * ");
  // The empty Term is a temporary that is no variable's definition, so the check for
  // self-reference in factorText cannot match and the variable is expanded.
  factorText(*entry.first, Term(), true, 1);
  if (entry.first == entry.second) {
    out_.put("^2");
  } else {
    out_.put(" * ");
    factorText(*entry.second, Term(), true, 1);
  }
  endComment();
}

template <typename Row>
void LpText::writeLpNonlinearPart(const Row& row, bool objective, bool warn) {
  const TermPtr& nonlinear = row.nonlinear();
  if (!nonlinear || nonlinear->monoCount() == 0) return;
  beginComment();
  // beginComment has just started a line, and terms counted before it would otherwise break the
  // comment early.
  counter_ = 0;
  printTermImpl(*nonlinear, true, 0);
  endComment();
  warnLpDegree(objective, row.name(), nonlinear->degree(), warn);
}

// --- terms -------------------------------------------------------------------------

void LpText::printTermImpl(const Term& term, bool commentLines, int32_t level) {
  // Prints one monomial after another and calls itself through factorText for factors with a
  // definition. The types after kIndicatorZero are functions, so this test depends on the order of
  // the type codes.
  for (const MonoPtr& monoPtr : term.monos()) {
    const Mono& mono = *monoPtr;
    const int32_t type = mono.type();
    const bool function = type > kIndicatorZero;
    if (type == kProduct) {
      if (std::fabs(mono.coef() - 1) < 1e-15) {
        out_.put(" +");
      } else {
        out_.put(' ');
        out_.signedGeneral(mono.coef(), kLpPrecision);
      }
      out_.put(' ');
    } else if (type == kReciprocal) {
      out_.put(' ');
      out_.signedGeneral(mono.coef(), kLpPrecision);
      out_.put(" /(");
    } else if (function) {
      out_.put(functionOpening(type));
    }

    const auto& factors = mono.factors();
    // Equal neighbours are joined into a power: x, x, y prints as "x^2 * y". Equal factors that
    // are not adjacent stay separate.
    for (size_t i = 0; i < factors.size();) {
      size_t run = 1;
      while (i + run < factors.size() && factors[i + run] == factors[i]) ++run;
      if (i > 0) out_.put(" * ");
      factorText(*factors[i], term, commentLines, level + 1);
      if (run > 1) {
        out_.put('^');
        out_.integer(static_cast<int64_t>(run));
      }
      i += run;
    }

    // For these two types the coefficient is the second argument, so a factor x with coefficient 3
    // prints as "pow(x, 3) ".
    if (type == kPower || type == kSignedPower) {
      out_.put(", ");
      out_.general(mono.coef(), kLpPrecision);
    }
    if (function) out_.put(") ");
    // On comment lines the break has to carry a new backslash, or the rest of the term would be
    // read as part of the row.
    countTerm(commentLines ? "\n\\ " : "\n ");
  }
  if (term.constant() != 0) {
    out_.put(' ');
    out_.signedGeneral(term.constant(), kLpPrecision);
  }
}

// Three checks keep the recursion finite: a term that contains its own variable stops at once,
// while longer cycles and deep nesting stop at the level or expansion limit. The variable's name
// is then printed instead.
void LpText::factorText(const Var& var, const Term& current, bool commentLines, int32_t level) {
  const TermPtr& definition = var.definition();
  if (!definition || definition.get() == &current || level > kMaxExpansionLevel ||
      expansions_ >= kMaxExpansions) {
    out_.put(varName(var));
    return;
  }
  // Counted before the descent, so nested definitions draw on the same budget. Only beginComment
  // resets it; a direct call of printTermImpl uses what the last comment left.
  ++expansions_;
  out_.put('(');
  printTermImpl(*definition, commentLines, level);
  out_.put(')');
}

}  // namespace core
