// Statement-name checks, registering constraint records and auxiliary rows.
#include "instructions/ConstraintSupport.h"

#include <iterator>
#include <span>

#include "algebra/FlatModel.h"
#include "algebra/NanCheck.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace core {

bool statementNameTaken(const BaseParser& parser) {
  const std::string base = parser.baseName();
  SymbolPtr symbol = parser.instance()->symbols().find(base);
  // A symbol of another kind under this name does not make it taken.
  if (symbol && symbol->isKind(SymbolKind::Constraint)) return true;
  const FlatModel& model = *parser.model();
  // Only the first row name is looked up: for the base name "cap" that is "cap_1", in both maps.
  const std::string first = base + "_1";
  return model.sosSets().count(first) > 0 || model.tensorConstraints().count(first) > 0;
}

void rejectNanRowBoundsAt(const NodePtr& node, int32_t boundKind, double lower, double upper) {
  // The current name is fetched inside the lambda too, so an error in building it is also located
  // at `node`.
  locateErrors(node,
               [&] { rejectNanRowBounds(node->parser()->currentName(), boundKind, lower, upper); });
}

// Files the record in three steps: it enters the registry, then gets its key, from the symbol when
// there is one and otherwise as its own index tuple, and last goes to registerConstraint, which
// therefore sees a record already keyed.
void registerConstraintRecord(BaseParser& parser, const ConsPtr& constraint) {
  ModelInstance& instance = *parser.instance();
  instance.constraints().add(constraint);
  // The key is the values of the bound index names; numbers go to the
  // symbol as they are, without a tuple.
  double numbers[16];
  size_t count = 0;
  SymbolPtr symbol = instance.symbols().find(parser.baseName());
  // The buffer takes at most 16 numbers. When valueNumbers answers false, the same symbol gets the
  // record under a tuple built from the values instead.
  if (symbol && parser.valueNumbers(numbers, std::size(numbers), count))
    symbol->addConstraint(std::span<const double>(numbers, count), constraint, true);
  else if (symbol)
    symbol->addConstraint(parser.valuesTuple(), constraint, true);
  else
    constraint->setIndexTuple(parser.valuesTuple());
  instance.registerConstraint(constraint);
}

TermPtr makeEmptyTerm() { return makeTerm(); }

namespace {

std::string auxRowName(FlatModel& model, const std::string& base, const char* suffix) {
  // A null suffix counts as an empty one. With base "c" and the counter at 7 the name is "c_7",
  // and with the suffix "_lo" it is "c_lo_7".
  std::string name =
      base + (suffix ? suffix : "") + "_" + std::to_string(model.auxConstraintCounter());
  // Advanced before the caller adds its row, so the number is used up even when adding that row
  // fails.
  model.advanceAuxConstraintCounter();
  return name;
}

}  // namespace

// The store is a parameter of its own here, whereas addUnequalAuxConstraint takes the instance's.
// The answer of the store's addConstraint is dropped, so a caller that needs it has to use the
// other function.
void addAuxConstraint(ModelInstance& instance, FlatModel& model, const std::string& base,
                      const char* suffix, const TermPtr& term, int32_t boundKind, double value) {
  const std::string name = auxRowName(model, base, suffix);
  model.addConstraint(&instance, name, boundKind, 0, term, value, value);
}

bool addUnequalAuxConstraint(ModelInstance& instance, const std::string& base, const char* suffix,
                             const TermPtr& term, int32_t boundKind, double value, uint32_t flags) {
  FlatModel& model = instance.model();
  const std::string name = auxRowName(model, base, suffix);
  return model.addConstraint(&instance, name, boundKind, flags, term, value, value);
}

void rejectUnequal(const NodePtr& node) {
  node->raise(ErrorKind::NotImplementedError, "constraints with \"!=\" are not implemented");
}

}  // namespace core
