// Bases of the tensor expression graph: ParamBase names coefficient matrices,
// NDBase carries the dimension list of the objects that have one.
#pragma once

#include <memory>

#include "Forward.h"
#include "algebra/Shape.h"

namespace core {

class NDVar;
class NDMono;
class NDObj;
class NDCon;
using NDVarPtr = std::shared_ptr<NDVar>;
using NDMonoPtr = std::shared_ptr<NDMono>;
using NDObjPtr = std::shared_ptr<NDObj>;
using NDConPtr = std::shared_ptr<NDCon>;

class ParamBase {
 public:
  // Gives the coefficient matrices reachable from this object names in the
  // model's parameter map.
  virtual void nameParameters(TensorModel& model) = 0;
  virtual ~ParamBase() = default;
};

class NDBase {
 public:
  // Set only for tensor variables made from a dimension list.
  const ShapePtr& shape() const { return shape_; }

 protected:
  ShapePtr shape_;
};

}  // namespace core
