// Names that records carry in solver files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Forward.h"

namespace core {

// Every variable the MPS writer writes as a column, with the exact name it
// gets in the file (collision suffixes included). The MPS writer and the
// reader of the default solver's text solution both use this list, so a
// solution always maps back onto the variables that were written.
std::vector<std::pair<std::string, VarPtr>> mpsColumnNames(const FlatModel& model);

}  // namespace core
