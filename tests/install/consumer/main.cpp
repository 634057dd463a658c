// Evaluates a two-line model through the installed library and prints the
// upper bound of x and the sum of the lower bounds of y.
#include <qarn/QARN.h>

#include <iostream>

int main() {
  qarn::QARN model("consumer");
  model.eval("var x >= 1.5 <= 4;\nvar y{i in 1..2} >= i;");
  std::cout << model.getVariable("x").ub() << '\n';
  double lowerBounds = 0;
  for (const qarn::Variable& y : model.getVariable("y")) lowerBounds += y.lb();
  std::cout << lowerBounds << '\n';
  return 0;
}
