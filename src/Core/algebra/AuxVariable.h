// Builders of auxiliary variables: fresh variables named
// "@@" + base + suffix + "_" + the store's auxiliary-variable counter.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"
#include "interp/Bound.h"

namespace core {

// Adds the variable (priority 0, start value 0), advances the counter and
// stores the variable in `out`.
void makeAuxVariable(FlatModel& model, const std::string& base, const char* suffix,
                     int32_t varClass, const Bound& lower, const Bound& upper, VarPtr& out);

// A free auxiliary variable (class kAuxiliary) defined by `definition`.
VarPtr makeDefinedAuxVariable(FlatModel& model, const std::string& base, const char* suffix,
                              TermPtr definition);

// The same variable wrapped in a variable entry whose key is a one-element
// tuple holding the name without its leading "@@" as a String element.
EntryPtr makeAuxVariableEntry(FlatModel& model, const std::string& base, const char* suffix,
                              int32_t varClass, const Bound& lower, const Bound& upper);

}  // namespace core
