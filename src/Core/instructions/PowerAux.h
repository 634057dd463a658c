// Powers of terms through defined auxiliary variables on the store's power
// counter: "@@_t_pow_n" stands for a base that is not a single variable,
// "@@_r_pow_m" for the power itself.
#pragma once

#include "Forward.h"

namespace core {

// A new term equal to t^x: the constant 1 for x = 0 and a copy of t for
// x = 1 (nothing made), else
// 1 * "@@_r_pow_m" defined as the power monomial (code 22, exponent x) of
// t's single variable or of "@@_t_pow_n" defined as t itself.
TermPtr makePowerAux(BaseParser& parser, const TermPtr& t, double x);
// A new matrix of m's dimensions whose cell i is makePowerAux of m's cell i,
// cells taken in storage order.
TermMatrixPtr makePowerAuxMatrix(BaseParser& parser, const TermMatrix& m, double x);

}  // namespace core
