// The command line from Python: a list becomes a conventional argument
// vector (its last entry a null pointer) for qarn::QARN::startCmd.
#include <qarn/QARN.h>

#include <iostream>
#include <string>
#include <vector>

#include "Bindings.h"

namespace qarnpy {

namespace {

// The texts of the arguments, each converted with str() and kept as UTF-8.
class ArgumentVector {
 public:
  void add(std::string text) { texts_.push_back(std::move(text)); }
  void addItems(const py::list& items) {
    for (const py::handle item : items) add(py::str(item).cast<std::string>());
  }
  const std::vector<std::string>& texts() const { return texts_; }

  // The first `count` texts followed by a null pointer; valid while the
  // vector lives unchanged.
  std::vector<char*> argv(std::size_t count) {
    std::vector<char*> pointers;
    pointers.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i) pointers.push_back(texts_[i].data());
    pointers.push_back(nullptr);
    return pointers;
  }

 private:
  std::vector<std::string> texts_;
};

}  // namespace

int startCmdFromList(const py::list& args) {
  ArgumentVector arguments;
  arguments.add("qarn");
  arguments.addItems(args);
  const std::size_t count = arguments.texts().size();
  std::vector<char*> argv = arguments.argv(count);
  return qarn::QARN::startCmd(static_cast<int>(count), argv.data());
}

int startCmdLegacy(long long count, const py::list& args) {
  const std::size_t size = args.size();
  if (count < 0 || static_cast<unsigned long long>(count) > size)
    throw py::value_error("start_cmd: count " + std::to_string(count) +
                          " is outside 0 to the number of arguments, " + std::to_string(size));
  ArgumentVector arguments;
  arguments.addItems(args);
  for (const std::string& text : arguments.texts()) std::cout << text << '\n' << std::flush;
  std::vector<char*> argv = arguments.argv(static_cast<std::size_t>(count));
  return qarn::QARN::startCmd(static_cast<int>(count), argv.data());
}

}  // namespace qarnpy
