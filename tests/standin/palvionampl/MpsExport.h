// Free MPS text of a linear or mixed-integer NL model, the form cbc reads:
// rows R<i>, columns C<j>, the first objective as row OBJ, integer columns
// between MARKER lines and the SOS sets of the sosno and ref suffixes.
#pragma once

#include <string>

#include "NlModel.h"

namespace palvion {

std::string toFreeMps(const NlModel& model);

// Whether the model has integer or binary columns or SOS sets (its duals
// are then not those of an LP).
bool needsBranching(const NlModel& model);

}  // namespace palvion
