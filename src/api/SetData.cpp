// QARN::setData: a data frame's table into the model under derived names.
#include "DataNames.h"
#include "InterruptibleCall.h"
#include "builtins/CSVReader.h"
#include "instance/ModelInstance.h"
#include "qarn/QARN.h"

namespace qarn {

void QARN::setData(const DataFrame& frame) {
  const InterruptibleCall call;
  const DataNames names = deriveDataNames(*frame.table_);
  instance_->setData(names.setName, names.parameterNames, *frame.table_);
}

}  // namespace qarn
