// A host linked with the static library whose own static initialiser runs
// statements: it runs before the library's initialisers, so the library's
// objects at namespace scope must already stand, and none may be made again
// over what the early statements put in them (the sanitizer stage reports
// the leak that would leave).
#include <cstdio>
#include <string>

#include "qarn/qarn.h"

namespace {

std::string runStatements(const char* name) {
  qarn::QARN model(name);
  model.eval("var x{1..3} >= 0; subto c{i in 1..3}: x[i] + x[4 - i] >= i; minimize o: sum {i in 1..3} x[i];");
  try {
    model.eval("subto d: x[1] >= undefined_name;");
  } catch (const qarn::Exception&) {
  }
  return std::to_string(model.getVariables().size()) + " variables, " +
         std::to_string(model.getConstraints().size()) + " rows";
}

// Made before main, and before the library's own initialisers.
const std::string early = runStatements("early");

}  // namespace

int main() {
  const std::string late = runStatements("late");
  std::printf("early: %s\nlate: %s\n", early.c_str(), late.c_str());
  return early == "3 variables, 3 rows" && late == early ? 0 : 1;
}
