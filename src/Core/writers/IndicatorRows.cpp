// Big-M rows for the indicator rows of files that have no indicator form.
#include "writers/IndicatorRows.h"

#include "algebra/Cons.h"
#include "algebra/Term.h"
#include "values/Exception.h"

namespace core {

BigMForm bigMForm(const Cons& cons, std::string_view format) {
  const BoundKind kind = cons.boundKind();
  auto refuse = [&](std::string_view reason) {
    raise(ErrorKind::IOWriteError, "cannot write indicator row '{}' as {}: {}", cons.name(), format,
          reason);
  };
  // refuse ends in raise and does not come back, so the code below can take any kind but
  // kUpperOnly for kLowerOnly.
  if (kind != kLowerOnly && kind != kUpperOnly) refuse("it is not one-sided");
  // A nonlinear term without monomials adds nothing, so such a row still counts as linear.
  if (!cons.quadratics().empty() || (cons.nonlinear() && cons.nonlinear()->monoCount() > 0))
    refuse("it is not linear");
  const bool upper = kind == kUpperOnly;
  const Bound m = cons.linearBound(upper);
  // The big-M row is computed from this bound, so an infinite one leaves no finite coefficient to
  // write.
  if (!m.isFinite()) refuse("its terms are not bounded");
  const double c = upper ? cons.upper() : cons.lower();
  return {cons.indicatorVar().get(), kind, bigMRow(m.value, c, cons.indicatorValue())};
}

}  // namespace core
