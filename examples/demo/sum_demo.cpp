// Builds the code tree of `sum {i in 1..n} i` by hand, iterating the range
// set directly, and prints the result. A stand-in for a real model run until
// the command line exists.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100;
  auto range = std::make_shared<core::SetRange>(1, n, 1);
  double sum = 0;
  core::forEachMember(*range, core::TuplePtr{},
                      [&](const core::TuplePtr& member) { sum += (*member)[0]->asNumber(); });
  std::printf("sum {i in 1..%d} i = %s\n", n, core::makeElem(sum)->toString(false).c_str());
  std::printf("set: %s\n", range->toString(0).c_str());
  return 0;
}
