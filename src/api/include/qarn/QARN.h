// qarn::QARN: one optimisation model. Read or evaluate model text, hand over
// data frames, write or solve the model and query its entities.
//
//   qarn::QARN model("diet");
//   model.eval("var x >= 1 <= 10;");
//   std::cout << model.getVariable("x").lb() << '\n';   // 1
//   model.solve();
//
// Throws qarn::Exception: the error of a statement that fails (what() then
// shows the file, line and source text), or the kind named at a call. A
// statement can also fail with std::out_of_range or std::bad_variant_access.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qarn/Constraint.h"
#include "qarn/DataFrame.h"
#include "qarn/Exception.h"
#include "qarn/Objective.h"
#include "qarn/Variable.h"

namespace core {
class ModelInstance;
}

namespace qarn {

// Text options: local_path, model_name, solver, solver_path, solver_options.
// The underlying type is fixed, so any int converts; one outside the list is
// an option the model does not know.
enum StrOption : int { LOCAL_PATH, MODEL_NAME, SOLVER, SOLVER_PATH, SOLVER_OPTIONS };
// Integer options: debug_level, solver_output.
enum IntOption : int { DEBUG_FLAG, SOLVER_OUTPUT };

// One model is used by one thread at a time: calls on one model from several
// threads must be serialised by the caller. Any number of models may be used
// at once, each on its own thread; the option local_path changes the working
// directory of the whole process, and so of every model.
//
// A SIGINT (Ctrl-C) during read, eval, setData, write, display or the
// listing getters (getVariables, ...) stops the statement or the call that
// runs, on every thread, at its next step, in InterruptedError "statement
// interrupted"; a call begun after it runs. The error of a stopped statement
// names it, with its line and column, as other errors do, also one stopped
// while its text is still read. A statement that is stopped or fails leaves
// nothing of itself in the model, its names included, and what earlier
// statements did stays. A Ctrl-C that comes once a statement has taken its
// last look at it stops the call's next statement instead, as soon as that
// one's first token is read, and none if none follows: the call then
// returns as usual, and only a stopped statement is ever reported. The
// program's own SIGINT action is back afterwards exactly (or the one it set
// meanwhile stays); a handler of its own gets each interrupt at once, the
// default action ends the program once the call has returned if no
// statement was stopped, as without the call, and a program that ignores
// SIGINT is not interrupted. solve() does the same. A Ctrl-C during the
// program's own work around a call can stop the call too: see
// qarn::InterruptWatch.
class QARN {
 public:
  // A model named "qarn_default_name"; std::runtime_error "failed to create
  // model" when it cannot be created.
  QARN();
  explicit QARN(const std::string& name);
  ~QARN();
  QARN(const QARN&) = delete;
  QARN& operator=(const QARN&) = delete;

  // AttributeError "unrecognized parameter ..." for an option outside the
  // lists; ValueError "unsupported solver ..." for a solver it does not know.
  void setOption(const StrOption& option, const std::string& value);
  void setOption(const IntOption& option, int value);

  // Reads a model file and runs its statements.
  void read(const std::string& path);
  // Runs statement text.
  void eval(const std::string& text);
  // The frame's index columns become a set, every other column a parameter
  // over it, named by the frame's names or else by its headers. A key given
  // again is dropped with its row, with a warning; the first row's values stay.
  // std::runtime_error when the frame names no set or no parameter;
  // NameError for a name the model already uses; ValueError "key of data row
  // <n> of the table is NaN".
  void setData(const DataFrame& frame);

  // Writes the model in `format` (nl, mps, lp, flat, qrn) into `directory`.
  void write(const std::string& directory, const std::string& format);
  // Runs the solver and reads its answer back. A SIGINT while the solver runs
  // stops it (passed on, then SIGTERM and SIGKILL a few seconds apart) and
  // ends the solve in InterruptedError "solver interrupted"; one while the
  // model is written ends it as in write().
  void solve();
  // The solution listing for "", else the description of the symbol `name`.
  void display(const std::string& name) const;

  // TypeError "symbol is null" for an unknown name, "symbol type not ..."
  // for a symbol of another kind.
  Constraint getConstraint(const std::string& name) const;
  Objective getObjective(const std::string& name) const;
  Variable getVariable(const std::string& name) const;
  // One handle per record, in byte order of the names.
  std::vector<Constraint> getConstraints() const;
  std::vector<Objective> getObjectives() const;
  std::vector<Variable> getVariables() const;

  // Runs the command line on the arguments and returns its status.
  static int startCmd(int argc, char** argv);
  static std::string banner();

 private:
  std::unique_ptr<core::ModelInstance> instance_;
};

}  // namespace qarn
