// CodeGenerator: the base of generators that turn statement trees into the
// text of another language.
#pragma once

#include <string>

#include "Forward.h"

namespace core {

class CodeGenerator {
 public:
  CodeGenerator() = default;
  CodeGenerator(const CodeGenerator&) = delete;
  CodeGenerator& operator=(const CodeGenerator&) = delete;
  virtual ~CodeGenerator() = default;

  // The text generated for one code node.
  virtual std::string generateCode(const NodePtr& node) = 0;
};

}  // namespace core
