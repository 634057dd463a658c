// The NL writer's module: besides core::writeNl (algebra/ModelWriters.h),
// the map from NL columns back to variable names and two forwards to the
// flat model store.
//
//   model.write(file, kWriteNl, "");  // numbers columns and rows, writes the file
//   writeNlVarMap(model);             // "x 0\ny 1\n" in qarn_default_var_map.txt
#pragma once

#include <cstdint>

namespace core {

class FlatModel;

// The name of the map file, in the working directory.
inline constexpr const char* kNlVarMapFile = "qarn_default_var_map.txt";

// Writes one line "name column" for every variable with an NL column, in
// column order, as the last NL write numbered them. Answers 0, or 1 with a
// message on standard error when the file cannot be opened; a failed write
// raises IOWriteError and leaves the earlier file as it was.
int32_t writeNlVarMap(const FlatModel& model);

void printModelProfile(const FlatModel& model);
void setModelNameWidth(FlatModel& model, int32_t width);

}  // namespace core
