#include "algebra/TermMatrix.h"

#include "values/Exception.h"

namespace core {

std::string TermMatrix::toString() const {
  raise(ErrorKind::NotImplementedError, "term matrix text");
}
uint32_t TermMatrix::hash() const { return 0; }
TermMatrixPtr cloneTermMatrix(const TermMatrix&) { return std::make_shared<TermMatrix>(); }

}  // namespace core
