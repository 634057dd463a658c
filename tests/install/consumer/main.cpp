// Evaluates a two-line model through the installed library and prints the
// upper bound of x and the sum of the lower bounds of y, then the errors of
// an unknown name, a statement that fails and a handle whose model is gone,
// each caught by the library's exception type.
#include <qarn/QARN.h>

#include <iostream>
#include <memory>

namespace {

template <typename Call>
void printError(Call call) {
  try {
    call();
    std::cout << "no error\n";
  } catch (const qarn::Exception& e) {
    std::cout << e.kind() << ' ' << e.kindName() << ": " << e.message() << '\n';
  }
}

}  // namespace

int main() {
  std::unique_ptr<qarn::QARN> model(new qarn::QARN("consumer"));
  model->eval("var x >= 1.5 <= 4;\nvar y{i in 1..2} >= i;");
  std::cout << model->getVariable("x").ub() << '\n';
  double lowerBounds = 0;
  for (const qarn::Variable& y : model->getVariable("y")) lowerBounds += y.lb();
  std::cout << lowerBounds << '\n';

  printError([&] { model->getVariable("nosuch"); });
  printError([&] { model->eval("param p := 1 +;"); });
  qarn::Variable x = model->getVariable("x");
  model.reset();
  printError([&] { x.lb(); });
  return 0;
}
