// core::Term: a constant plus an ordered list of monomials over variables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forward.h"

namespace core {

class Term : public std::enable_shared_from_this<Term> {
 public:
  // Deep copy: the same constant and a clone of every monomial.
  TermPtr clone() const;
  // Mode 0: a lone variable prints as itself; mode 3: the long text.
  std::string text(int32_t mode) const;
  uint32_t hash() const;
};

}  // namespace core
