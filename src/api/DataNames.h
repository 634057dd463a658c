// The names under which a data frame enters a model: the index set and one
// parameter per data column.
#pragma once

#include <string>
#include <vector>

namespace core {
class CSVReader;
}

namespace qarn {

struct DataNames {
  std::string setName;
  std::vector<std::string> parameterNames;
};

// The frame's explicit names when it has both; else the headers: the index
// columns' headers joined in listed order name the set, the other headers
// the parameters. Each failure is std::runtime_error.
DataNames deriveDataNames(const core::CSVReader& table);

}  // namespace qarn
