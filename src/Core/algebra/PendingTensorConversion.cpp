// Weak placeholder for the tensor-to-scalar conversion until it is built.
#include "algebra/TensorModel.h"
#include "values/Exception.h"

namespace core {

__attribute__((weak)) void TensorModel::toScalar(BaseParser&, FlatModel&) {
  raise(ErrorKind::NotImplementedError, "tensor to scalar conversion not available yet");
}

}  // namespace core
