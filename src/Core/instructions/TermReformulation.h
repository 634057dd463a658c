// Products, quotients and reciprocals of terms expressed through defined
// auxiliary variables ("@@" + base + suffix + "_" + the store's counter,
// class 4, free), so that each result is one simple monomial. The operand
// terms become the variables' definitions and must not change afterwards.
#pragma once

#include <string>

#include "Forward.h"

namespace core {

// A x B. Both at most one summand (a monomial, or a nonzero constant): the
// direct product, where two lone monomials share A's monomial, multiplied in
// place. Otherwise "_a" defined by A and "_b" defined by B, and 1 * _a * _b.
TermPtr reformulateProduct(BaseParser& parser, const TermPtr& a, const TermPtr& b);
// A / B: "_a" defined by A, "_b" by B and "_b_frac" by the reciprocal of
// "_b"; the result is 1 * _a * _b_frac.
TermPtr reformulateQuotient(BaseParser& parser, const TermPtr& a, const TermPtr& b);
// v / T: "_frac" defined by T and "_b_frac" by v times the reciprocal of
// "_frac"; the result is 1 * _b_frac.
TermPtr reformulateReciprocal(BaseParser& parser, const TermPtr& t, double v);

// The same with the base name given, which the forms above take from the
// parse context's current constraint name.
TermPtr reformulateProduct(FlatModel& model, const std::string& base, const TermPtr& a,
                           const TermPtr& b);
TermPtr reformulateQuotient(FlatModel& model, const std::string& base, const TermPtr& a,
                            const TermPtr& b);
TermPtr reformulateReciprocal(FlatModel& model, const std::string& base, const TermPtr& t,
                              double v);

}  // namespace core
