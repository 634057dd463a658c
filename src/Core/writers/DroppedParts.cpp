// What the MPS and LP writers leave out of a model.
#include "writers/DroppedParts.h"

#include <fmt/format.h>

#include <string>

#include "algebra/FlatModel.h"
#include "values/OrderedOutput.h"

namespace core {

namespace {

std::string_view formatName(FileFormat format) { return format == FileFormat::Lp ? "LP" : "MPS"; }

}  // namespace

// The format picks the first line's wording and `objective` the nouns: an LP row c1 of degree 3
// gives "linear and quadratic constraints", then "Constraint c1 with degree 3 ignored".
void warnDroppedPart(FileFormat format, bool objective, std::string_view name, int32_t degree) {
  writeToStderr(fmt::format(
             "--- Warning 600: File format can only handle {} {}\n"
             "                 {} {} with degree {} ignored\n",
             format == FileFormat::Lp ? "linear and quadratic" : "linear",
             objective ? "objectives" : "constraints", objective ? "Objective" : "Constraint", name,
             degree));
}

const Obj* writtenObjective(FileFormat format, const FlatModel& model) {
  const ObjPtr kept = model.solvedObjective();
  // With fewer than two objectives nothing is left out, so there is no message, and the result may
  // be null.
  if (model.objectives().size() < 2) return kept.get();
  std::string leftOut;
  for (const auto& [name, obj] : model.objectives()) {
    // Compared by pointer, not by name. With a, b and c in the model and b kept, leftOut becomes
    // "a, c".
    if (obj == kept) continue;
    if (!leftOut.empty()) leftOut += ", ";
    leftOut += obj->name();
  }
  writeToStderr(fmt::format(
             "Warning: the {} file holds one objective, {}, the one a solve optimises; left out: "
             "{}.\n",
             formatName(format), kept->name(), leftOut));
  // The caller gets a plain pointer without ownership.
  return kept.get();
}

}  // namespace core
