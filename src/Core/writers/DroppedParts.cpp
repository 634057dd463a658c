// Warning 600 of the MPS and LP writers.
#include "writers/DroppedParts.h"

#include <fmt/format.h>

#include <cstdio>

namespace core {

void warnDroppedPart(FileFormat format, bool objective, std::string_view name, int32_t degree) {
  fmt::print(stderr,
             "--- Warning 600: File format can only handle {} {}\n"
             "                 {} {} with degree {} ignored\n",
             format == FileFormat::Lp ? "linear and quadratic" : "linear",
             objective ? "objectives" : "constraints", objective ? "Objective" : "Constraint", name,
             degree);
  std::fflush(stderr);
}

}  // namespace core
