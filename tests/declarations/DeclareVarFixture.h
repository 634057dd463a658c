// Fixture for the variable-declaration tests: a model instance fed with model
// text, and short ways to read back what the declarations made.
#pragma once

#include <string>
#include <vector>

#include "ModelTextFixture.h"

namespace core {

class DeclareVarTest : public qarn_test::ModelTextTest {
 public:
  // Variable names in the order the declarations added them.
  std::vector<std::string> namesInOrder() {
    std::vector<std::string> names(model().variables().size());
    for (const auto& [name, v] : model().variables())
      names.at(static_cast<size_t>(v->index())) = name;
    return names;
  }
};

}  // namespace core
