// Weak placeholder for the MPS column names until the MPS writer defines them.
#include "values/Exception.h"
#include "writers/SolverNames.h"

namespace core {

__attribute__((weak)) std::vector<std::pair<std::string, VarPtr>> mpsColumnNames(const FlatModel&) {
  raise(ErrorKind::NotImplementedError, "MPS names not available yet");
}

}  // namespace core
