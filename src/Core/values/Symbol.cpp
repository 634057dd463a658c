#include "values/Symbol.h"

#include "values/Exception.h"

namespace core {

std::string Symbol::toString(int32_t) const {
  raise(ErrorKind::NotImplementedError, "symbol text");
}

}  // namespace core
