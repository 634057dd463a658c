// The fixed small model the solution-file targets read solutions into:
// continuous, integer and binary variables, plain and ranged constraints and
// objectives, written once in the scratch directory.
#pragma once

#include <string>

#include "instance/ModelInstance.h"

namespace qarn_fuzz {

// The model, written as `formatWord` (nl or mps) on the first call; the
// solution file to read is its solutionFile().
core::ModelInstance& writtenModel(const std::string& formatWord);

// Writes `contents` as the model's solution file and reads it into the
// records, then shows the solution.
void readSolutionText(core::ModelInstance& model, const std::string& contents);

}  // namespace qarn_fuzz
