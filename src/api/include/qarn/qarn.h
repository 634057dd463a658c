// Everything a host program needs to drive QARN models.
//
//   #include <qarn/qarn.h>
//   qarn::QARN model;
//   model.read("diet.qrn");
//   model.solve();
//
// The classes throw qarn::Exception (qarn/Exception.h); each header names the
// kinds and the standard exceptions of its calls.
#pragma once

#include "qarn/Constraint.h"
#include "qarn/DataFrame.h"
#include "qarn/EntityHandle.h"
#include "qarn/Exception.h"
#include "qarn/InterruptWatch.h"
#include "qarn/Objective.h"
#include "qarn/QARN.h"
#include "qarn/Tuple.h"
#include "qarn/Variable.h"
