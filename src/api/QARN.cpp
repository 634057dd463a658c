// qarn::QARN: the model class; every member forwards to its model instance.
#include "qarn/QARN.h"

#include <array>
#include <new>
#include <stdexcept>

#include "InterruptibleCall.h"
#include "ModelLookups.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace qarn {

namespace {

// The enumerator's value is the index, so the order must match StrOption: SOLVER is 2 and picks
// "solver". A new enumerator needs its key at the same position.
constexpr std::array<const char*, 5> kStrOptionKeys = {"local_path", "model_name", "solver",
                                                       "solver_path", "solver_options"};
// Indexed by IntOption in the same way; the words differ here, as DEBUG_FLAG (0) selects
// "debug_level".
constexpr std::array<const char*, 2> kIntOptionKeys = {"debug_level", "solver_output"};

// The option key of an enumerator; "" (an unknown option) outside the table.
template <size_t N>
std::string optionKey(const std::array<const char*, N>& keys, int value) {
  // Both enums have int as fixed underlying type, so a caller can pass any int: 7 against five
  // keys gives "", and so does -1, instead of a read outside the array.
  if (value < 0 || static_cast<size_t>(value) >= N) return {};
  return keys[static_cast<size_t>(value)];
}

}  // namespace

// The nothrow form turns a failed allocation into a null pointer, which the body reports as
// std::runtime_error; an exception thrown by the ModelInstance constructor itself still passes
// through.
QARN::QARN() : instance_(new (std::nothrow) core::ModelInstance()) {
  if (!instance_) throw std::runtime_error("failed to create model");
}

// Delegation completes the object first, so if setOption throws, the destructor runs and releases
// the instance.
QARN::QARN(const std::string& name) : QARN() { setOption(MODEL_NAME, name); }

// Defined here because the header only forward-declares ModelInstance, and unique_ptr needs the
// complete type to delete it.
QARN::~QARN() = default;

// An option outside the table travels on as an empty key, and the model rejects it with
// AttributeError.
void QARN::setOption(const StrOption& option, const std::string& value) {
  instance_->setOption(optionKey(kStrOptionKeys, option), value);
}

void QARN::setOption(const IntOption& option, int value) {
  instance_->setOption(optionKey(kIntOptionKeys, option), std::to_string(value));
}

void QARN::read(const std::string& path) {
  // The guard is a named local so that it spans the whole call; an unnamed temporary would be gone
  // before the read starts.
  const InterruptibleCall call(InterruptibleCall::kRunsStatements);
  instance_->read(path);
}

void QARN::eval(const std::string& text) {
  const InterruptibleCall call(InterruptibleCall::kRunsStatements);
  instance_->eval(text);
}

void QARN::write(const std::string& directory, const std::string& format) {
  const InterruptibleCall call;
  instance_->write(directory, format);
}

void QARN::solve() {
  const InterruptibleCall call;
  instance_->solve();
}

void QARN::display(const std::string& name) const {
  const InterruptibleCall call;
  if (name.empty())
    instance_->displaySolution();
  else
    instance_->display(name);
}

// Lookup by name opens no InterruptibleCall, unlike the listing getters below.
Constraint QARN::getConstraint(const std::string& name) const {
  return findConstraint(*instance_, name);
}

Objective QARN::getObjective(const std::string& name) const {
  return findObjective(*instance_, name);
}

Variable QARN::getVariable(const std::string& name) const { return findVariable(*instance_, name); }

std::vector<Constraint> QARN::getConstraints() const {
  const InterruptibleCall call;
  // The result is built before the guard is destroyed, so the whole listing runs under it.
  return listConstraints(*instance_);
}

std::vector<Objective> QARN::getObjectives() const {
  const InterruptibleCall call;
  return listObjectives(*instance_);
}

std::vector<Variable> QARN::getVariables() const {
  const InterruptibleCall call;
  return listVariables(*instance_);
}

}  // namespace qarn
