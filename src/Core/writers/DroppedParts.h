// What the MPS and LP writers leave out of a model: warning 600 for a part
// of a row or objective the format cannot hold, and the objectives beyond
// the one a file of one objective holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "Forward.h"

namespace core {

enum class FileFormat { Mps, Lp };

// Printed on standard error whatever the verbosity, so a file that describes
// another model than the one in memory never goes unnoticed.
void warnDroppedPart(FileFormat format, bool objective, std::string_view name, int32_t degree);

// The objective a file of one objective holds: the one a solve optimises
// (FlatModel::solvedObjective), or null in a model without objectives. The
// others are named on standard error, whatever the verbosity.
const Obj* writtenObjective(FileFormat format, const FlatModel& model);

}  // namespace core
