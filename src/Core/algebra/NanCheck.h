// Refusing a NaN where the model keeps a number: the bounds of rows and
// variables and the coefficients and constants of rows and objectives. A NaN
// there reaches the written files, where solvers drop the row or misread it.
#pragma once

#include <string_view>

#include "Forward.h"

namespace core {

// ValueError "<what> of <record> '<name>' is NaN", as in
// "lower bound of constraint 'c_1' is NaN".
[[noreturn]] void raiseNan(std::string_view what, std::string_view record, std::string_view name);

// ValueError "coefficient of '<factors>' in <record> '<name>' is NaN" for the
// first monomial of `term` with a NaN coefficient. The definitions of its
// auxiliary variables that no row or objective uses yet are looked into as
// well (a product with a NaN factor is one), their constants too; those in
// use were looked into when they came in.
void rejectNanCoefficients(const Term& term, std::string_view record, std::string_view name);

}  // namespace core
