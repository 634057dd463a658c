// A host program on the public API: reads a model, solves it, and prints
// the value of x and, for each row of the constraint symbol "capacity", its
// name, body value and dual value.
//
//   qarn_host_program model.qrn work_dir solver_dir
//
// The model files go to work_dir; solver_dir holds the solver programs (the
// stand-in palvionampl in the tests).
#include <qarn/QARN.h>

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " model.qrn work_dir solver_dir\n";
    return 2;
  }
  try {
    qarn::QARN model;
    model.read(argv[1]);
    model.setOption(qarn::MODEL_NAME, std::string(argv[2]) + "/plan");
    model.setOption(qarn::SOLVER_PATH, argv[3]);
    model.setOption(qarn::SOLVER, "palvion");
    model.setOption(qarn::SOLVER_OUTPUT, 0);
    model.solve();

    std::cout << "x = " << model.getVariable("x").value() << '\n';
    for (const qarn::Constraint& row : model.getConstraint("capacity"))
      std::cout << row.name() << ": body " << row.body() << ", dual " << row.dual() << '\n';
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
