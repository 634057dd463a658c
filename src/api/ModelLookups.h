// Handles onto the entities of a model instance, tied to its lifetime: by
// symbol name, and one per record in byte order of the record names.
#pragma once

#include <string>
#include <vector>

#include "qarn/Constraint.h"
#include "qarn/Objective.h"
#include "qarn/Variable.h"

namespace core {
class ModelInstance;
}

namespace qarn {

// TypeError "symbol is null" for a name no symbol has.
Constraint findConstraint(core::ModelInstance& instance, const std::string& name);
Objective findObjective(core::ModelInstance& instance, const std::string& name);
Variable findVariable(core::ModelInstance& instance, const std::string& name);

std::vector<Constraint> listConstraints(core::ModelInstance& instance);
std::vector<Objective> listObjectives(core::ModelInstance& instance);
std::vector<Variable> listVariables(core::ModelInstance& instance);

}  // namespace qarn
