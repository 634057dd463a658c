/*
 * Makes handles in two ways: a lookup by name goes through the symbol table and gives a handle on
 * the symbol, while a listing walks the model's record maps and gives a handle on each record.
 * Both attach a link to the instance's lifetime, so the handles can tell when the model has ended.
 */
#include "ModelLookups.h"

#include "instance/ModelInstance.h"
#include "values/InterruptScope.h"

namespace qarn {

namespace {

template <typename Handle>
Handle findHandle(core::ModelInstance& instance, const std::string& name) {
  // The result of find() is passed on untested because the handle's constructor does the null and
  // kind checks.
  return Handle(instance.symbols().find(name), ModelLink(instance.lifetime()));
}

// The store's maps are ordered by name, byte by byte.
template <typename Handle, typename RecordMap>
std::vector<Handle> listHandles(core::ModelInstance& instance, const RecordMap& records) {
  std::vector<Handle> handles;
  handles.reserve(records.size());
  const ModelLink model(instance.lifetime());
  for (const auto& [name, record] : records) {
    // Checked for every record so that a long listing can be stopped midway; the handles gathered
    // so far are then discarded.
    core::checkStatementInterrupt();
    handles.emplace_back(record, model);
  }
  return handles;
}

}  // namespace

Constraint findConstraint(core::ModelInstance& instance, const std::string& name) {
  return findHandle<Constraint>(instance, name);
}

Objective findObjective(core::ModelInstance& instance, const std::string& name) {
  return findHandle<Objective>(instance, name);
}

Variable findVariable(core::ModelInstance& instance, const std::string& name) {
  return findHandle<Variable>(instance, name);
}

std::vector<Constraint> listConstraints(core::ModelInstance& instance) {
  // Only the handle type is spelled out; the map type is deduced from the argument.
  return listHandles<Constraint>(instance, instance.model().constraints());
}

std::vector<Objective> listObjectives(core::ModelInstance& instance) {
  return listHandles<Objective>(instance, instance.model().objectives());
}

std::vector<Variable> listVariables(core::ModelInstance& instance) {
  return listHandles<Variable>(instance, instance.model().variables());
}

}  // namespace qarn
