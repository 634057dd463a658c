// Everything a host program needs to drive QARN models.
//
//   #include <qarn/qarn.h>
//   qarn::QARN model;
//   model.read("diet.qrn");
//   model.solve();
#pragma once

#include "qarn/Constraint.h"
#include "qarn/DataFrame.h"
#include "qarn/EntityHandle.h"
#include "qarn/Objective.h"
#include "qarn/QARN.h"
#include "qarn/Tuple.h"
#include "qarn/Variable.h"
