// Weak placeholders for the model writers. A writer's real definition
// replaces its placeholder at link time; a placeholder still reached raises
// NotImplementedError.
#include "algebra/ModelWriters.h"
#include "values/Exception.h"

namespace core {

__attribute__((weak)) void writeLp(FlatModel&, std::FILE*, int32_t, const std::string&) {
  raise(ErrorKind::NotImplementedError, "LP writer not available yet");
}

__attribute__((weak)) void writeMps(FlatModel&, std::FILE*, const std::string&) {
  raise(ErrorKind::NotImplementedError, "MPS writer not available yet");
}

__attribute__((weak)) void writeNl(FlatModel&, std::FILE*, const std::string&, int32_t) {
  raise(ErrorKind::NotImplementedError, "NL writer not available yet");
}

__attribute__((weak)) void writeFlatText(std::FILE*, FlatModel&) {
  raise(ErrorKind::NotImplementedError, "flat text writer not available yet");
}

}  // namespace core
