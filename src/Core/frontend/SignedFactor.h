// A constant factor after its signs, as the grammar reads it. A sign is not
// repeated before a number expression (- -2 is refused, as in data rows);
// before one that reads a variable holding values, as a loop's body read
// after a solve may, signs repeat as they do over variables.
#pragma once

#include "Forward.h"
#include "frontend/Location.h"

namespace core {

struct SignedFactor {
  NodePtr node;     // the factor under its signs
  Location sign;    // the first sign
  char mark = '+';  // that sign
  // Known once a sign is repeated: the factor reads a variable with values.
  bool readsSolvedVariable = false;
};

// The factor under one sign, `mark` at `location`.
SignedFactor signFactor(BaseParser& parser, NodePtr factor, char mark, const Location& location);
// `inner` under one more sign; SyntaxError "unexpected `<sign>`" at inner's
// first sign unless inner reads a variable holding values.
SignedFactor repeatSign(BaseParser& parser, SignedFactor inner, char mark,
                        const Location& location);

}  // namespace core
