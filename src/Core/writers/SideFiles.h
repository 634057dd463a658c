// The files that accompany a solver file: the name map (solver name beside
// model name for every variable and constraint), the start values and the
// branching priorities. They use the names of the LP file, with the name
// width of the write code they are given (0 to 6). The caller opens the file
// and commits it.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"

namespace core {

// Each renumbers the model first, so the names match a file written after it.
void writeNameMap(FlatModel& model, AtomicFile& file, int32_t code, const std::string& prefix);
void writeStartValues(FlatModel& model, AtomicFile& file, int32_t code, const std::string& comment);
// No record keeps a branching priority, so every variable has priority 0.
void writePriorities(FlatModel& model, AtomicFile& file, int32_t code, const std::string& comment);

// The short forms: prefix "qarn", comment "QARN".
void writeNameMapDefault(FlatModel& model, AtomicFile& file, int32_t code);
void writeStartValuesDefault(FlatModel& model, AtomicFile& file, int32_t code);
void writePrioritiesDefault(FlatModel& model, AtomicFile& file, int32_t code);

}  // namespace core
