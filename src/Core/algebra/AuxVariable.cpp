/*
 * Creates variables with generated names in a model, numbering them from a counter that advances
 * on each call, so a repeated base and suffix still gives a new name. The other two builders go
 * through makeAuxVariable and then attach a definition or wrap the result in an entry.
 */
#include "algebra/AuxVariable.h"

#include "algebra/FlatModel.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Tuple.h"

namespace core {

void makeAuxVariable(FlatModel& model, const std::string& base, const char* suffix,
                     int32_t varClass, const Bound& lower, const Bound& upper, VarPtr& out) {
  // A null suffix adds nothing: base "c" at counter 7 gives "@@c_7", which makeAuxVariableEntry
  // keys as "c_7".
  const std::string name =
      "@@" + base + (suffix ? suffix : "") + "_" + std::to_string(model.auxVariableCounter());
  model.advanceAuxVariableCounter();
  out = model.addVariable(name, varClass, lower, upper, 0, 0);
}

VarPtr makeDefinedAuxVariable(FlatModel& model, const std::string& base, const char* suffix,
                              TermPtr definition) {
  VarPtr var;
  makeAuxVariable(model, base, suffix, kAuxiliary, Bound::minusInfinity(), Bound::plusInfinity(),
                  var);
  var->setDefinition(std::move(definition));
  return var;
}

EntryPtr makeAuxVariableEntry(FlatModel& model, const std::string& base, const char* suffix,
                              int32_t varClass, const Bound& lower, const Bound& upper) {
  VarPtr var;
  makeAuxVariable(model, base, suffix, varClass, lower, upper, var);
  auto key = std::make_shared<Tuple>();
  key->push_back(makeElem(var->name().substr(2)));
  return makeEntry(key, var);
}

}  // namespace core
