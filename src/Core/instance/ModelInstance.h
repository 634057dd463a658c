// core::ModelInstance: the per-model state behind the public model class:
// the flat model, the parse context, the registries, statement sources,
// output files, options with the solver settings and the numbered-warning
// counters. It reads, writes and solves its model.
//
//   ModelInstance model("out/diet.qrn");        // model name diet, directory out
//   model.setOption("solver_path", "/opt/bin");
//   model.eval("var x >= 0; minimize z: x; solve;");
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ios>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Forward.h"
#include "algebra/FlatModel.h"
#include "algebra/SolveResult.h"
#include "frontend/BaseParser.h"
#include "frontend/StatementSources.h"
#include "instance/FolderLock.h"
#include "instance/OutputFiles.h"
#include "instance/SolutionReader.h"
#include "interp/ConstraintRegistry.h"
#include "interp/SymbolRegistry.h"
#include "values/JournalMark.h"
#include "values/WarningSink.h"

namespace core {

class CSVReader;

// A token that lives exactly as long as its model instance: holders of a weak
// reference to it (the public API's handles) can tell that the model is gone.
class ModelLifetime {};

class ModelInstance final : public WarningSink {
 public:
  static constexpr int32_t kWarningNumbers = 1000;
  // The name of a source given as text rather than read from a file.
  static constexpr const char* kTextSourceName = "<stdin>";

  explicit ModelInstance(std::string name = "qarn_default_name");
  ModelInstance(const ModelInstance&) = delete;
  ModelInstance& operator=(const ModelInstance&) = delete;
  ~ModelInstance();

  FlatModel& model() { return model_; }
  BaseParser& parser() { return parser_; }
  SymbolRegistry& symbols() { return symbols_; }
  ConstraintRegistry& constraints() { return constraints_; }
  OutputFileMap& outputFiles() { return outputFiles_; }
  std::weak_ptr<ModelLifetime> lifetime() const { return lifetime_; }
  // What the running statement changed in place: the model's journal.
  StatementJournal& journal() { return model_.journal(); }

  // --- options ---------------------------------------------------------------
  // Sets one option: model_name (modelname), solver, solver_path
  // (solverpath), solver_options (solveroptions), solver_output, local_path
  // (localpath), debug_level (debuglevel), presolve, and the parse
  // context's pygen and output (Pyomo script generation). Keys are exact.
  // Integer values are read by wholeNumberOption.
  void setOption(const std::string& key, const std::string& value);
  // The text of model_name, solver, solver_path, solver_options (lists
  // joined with ';'), pygen or output; RuntimeError when one is not set.
  std::string getOption(const std::string& key) const;

  const std::string& modelName() const { return modelName_; }
  const std::string& modelPath() const { return modelPath_; }
  const std::string& modelDir() const { return modelDir_; }
  // The model file of the last successful write; empty before one.
  const std::string& modelFile() const { return modelFile_; }
  const std::string& solutionFile() const { return solutionFile_; }
  int32_t writeFormat() const { return writeFormat_; }
  const std::string& solver() const { return solver_; }
  const std::vector<std::string>& solverPaths() const { return solverPaths_; }
  const std::vector<std::string>& solverOptions() const { return solverOptions_; }
  bool solverOutput() const { return solverOutput_; }
  void removeSolverPath(const std::string& path);
  void addSolverOption(const std::string& option) { solverOptions_.push_back(option); }

  // --- reading, writing, solving ---------------------------------------------
  // Reads a model file: names the model after it unless the model already
  // holds records, then runs its statements.
  void read(const std::string& path);
  // Writes the model in the format of `formatWord` (qrn, nl, mps, lp, flat,
  // each also with a leading '.') into `directory`, or into modelDir() when
  // it is empty. Every failure is an exception; after a failed open or
  // write modelFile() is empty.
  void write(const std::string& directory, const std::string& formatWord);
  // Writes the model again, runs the solver program on it and reads its
  // solution back. The model is written as the last write did when the
  // solver's solution of that format can be read back (NL, and MPS for the
  // default solver); else, and when nothing was written, as NL into
  // modelDir(). The solver's message is shown when solver output is on, and
  // a result code from 200 on is a warning on standard error. Each solve
  // first forgets the one before: every variable's value is 0 again (one a
  // host set too), duals and iis marks are gone, and so is the result. A
  // solve that fails, its write included, leaves every objective with a
  // failed result whose message is the error's text.
  void solve();
  // As solve(), with the model written by `writeModel` in place of solve()'s
  // own write: for a caller that writes it in solveFormat() into `directory`
  // (write(directory, ...)). The folder is held from that write to the
  // solution's read. A model file of another format is solved as solve() does.
  void solveWrittenBy(const std::string& directory, const std::function<void()>& writeModel);
  // The format a solve writes the model in: the last write's, or NL.
  int32_t solveFormat() const;
  // Reads the solution file of the last write into the records and tells
  // what the solver said: its message when solver output is on, a warning
  // on standard error for a result code from 200 on. Answers what the solver
  // reported, shared with every objective, or null when the last write's
  // format has no solution to read. Then OverflowError "number exceed: ..."
  // naming an integer variable whose value could not be loaded (none was),
  // and Warning "solution is not available" for a file that holds neither
  // values nor iis marks and whose code gives no reason (below 200, or none).
  SolveResultPtr readSolution();
  // Until the returned hold ends, no other run writes, solves or reads a
  // solution in the folder that write(directory, ...) writes into; this
  // instance's own writes and solves meanwhile take nothing more.
  FolderHold holdModelFolder(const std::string& directory);
  // Prints the description of the symbol `name`, or of all symbols for "".
  void display(const std::string& name) const;
  // Prints "Primal Solution:" and the values of the variables; RuntimeError
  // "solution is not available" until a solution has been read back.
  void displaySolution() const;

  // Counts an occurrence of warning `number` and answers whether to print it:
  // at verbosity above 0 on its first occurrence since the last reset, and
  // every time at verbosity above 2.
  bool shouldReport(int32_t number) override;
  void resetMessageCounts();
  // At verbosity 1 or 2, summarises the warnings that were counted but not printed.
  void reportSuppressed() const;
  int32_t messageCount(int32_t number) const;

  // --- statement sources ---------------------------------------------------
  // Appends a non-empty text as a source named "<stdin>", then parses and
  // runs every source not yet run, in order; Warning "empty statements"
  // when none is waiting. A text evaluated before is kept once however the
  // texts alternate, and runs all the same.
  void eval(const std::string& text) { eval(text, kTextSourceName, 1); }
  // As eval(text), the source named `name` with its text beginning on line
  // `firstLine` there, so that errors point into that file.
  void eval(std::string text, const std::string& name, int32_t firstLine);
  // Reads a model file (plain or gzip; ".qrn" appended when the name alone
  // cannot be opened) into sources, cut at its include lines, each included
  // file's sources in their place. Runs nothing.
  void loadSource(const std::string& path);
  // The include statement: the sources of the file `path` names (taken from
  // the working directory), marked as brought in by the statement, then
  // every source waiting runs.
  void include(const std::string& path);
  StmtPtr makeFileSource(int32_t kind, const std::string& name, std::string text,
                         int32_t firstLine) const;
  // The file whose statements the command loop runs (a -f script), by its
  // canonicalPath: an include that reaches it closes a cycle, as one that
  // reaches a file being read or included does.
  void setScriptFile(std::string canonical) { scriptFile_ = std::move(canonical); }
  const StatementSources& sources() const { return sources_; }

  // Whether the read statement may run a command: a data name beginning with
  // '#' then runs the rest as a command. Off unless the host program switches
  // it on; no option of the model text reaches it.
  void setCommandInput(bool on) { commandInput_ = on; }
  bool commandInput() const { return commandInput_; }

  // Files a constraint just entered in constraints() under the builtin
  // symbols: "_con" gains the entry (n) and "_ncons" becomes n, the count.
  void registerConstraint(const ConsPtr& constraint);

  // Declares, from the table's rows, the index set `setName` and one
  // parameter per name. NameError "name `n` already in use" for the builtin
  // names "@@", "_con" and "_ncons", before anything changes. A table with
  // index columns and no columns in use is read with its index columns
  // first, in their listed order, then the other columns in order.
  void setData(const std::string& setName, const std::vector<std::string>& parameterNames,
               const CSVReader& table);

 private:
  // The standard streams are made before the instance uses them, also for
  // an instance a host makes in a static initialiser of its own, before the
  // library's initialisers have run.
  std::ios_base::Init streams_;
  // Declaration order matters: the model keeps the journal that the
  // registries and the parse context note their changes in, and the parse
  // context points at the model.
  OutputFileMap outputFiles_;
  FlatModel model_;
  ConstraintRegistry constraints_;
  BaseParser parser_;
  StatementSources sources_;
  // Files being read or included, from their loading until their statements
  // have run, by their canonicalPath: an include of one of them is a cycle.
  std::vector<std::string> openFiles_;
  std::string scriptFile_;
  bool commandInput_ = false;
  SymbolRegistry symbols_;
  std::array<int32_t, kWarningNumbers> messageCounts_{};
  // The builtin "_con" symbol and the entry of "_ncons", kept so that a model
  // symbol declared under either name cannot break the constraint count.
  SymbolPtr conSymbol_;
  EntryPtr nconsEntry_;
  // The number "_ncons" held as the running statement found it.
  struct FiledCountBefore;
  JournalMark filedCountMark_;
  // Model name, files and solver settings.
  std::string modelName_;
  std::string modelPath_;
  std::string modelDir_;
  std::string modelFile_;
  std::string solutionFile_;
  int32_t writeFormat_ = kWriteNl;
  // Directory and format word of the last successful model write; a solve
  // writes the model again with them.
  std::string lastWriteDirectory_;
  std::string lastWriteWord_;
  int32_t lastWriteFormat_ = kWriteNl;
  std::string solver_;
  std::vector<std::string> solverPaths_;
  std::vector<std::string> solverOptions_;
  bool solverOutput_ = true;
  // What the running or last solve read from its solver; null until then,
  // and after a solve that failed before its solver answered.
  SolveResultPtr solveResult_;
  // The symbols the last solution made VarSolved, with the kinds they had.
  std::vector<std::pair<SymbolPtr, int32_t>> solvedSymbols_;
  // The folder lock held while the model files are written and solved.
  std::unique_ptr<FolderLock> folderLock_;
  // Declared last, so it expires first when the instance is destroyed.
  std::shared_ptr<ModelLifetime> lifetime_ = std::make_shared<ModelLifetime>();

  void addBuiltinSymbols();
  // Parses and runs one source; ParseError when the parser fails.
  void runSource(const StmtPtr& source);
  // loadSource, its sources marked when an include statement brings them in;
  // the canonicalPath of the file read.
  std::string loadSource(const std::string& path, bool byIncludeStatement);
  // loadSource, then `beforeRunning`, then every source waiting runs, the file
  // counted as open until they have.
  void loadAndRun(const std::string& path, bool byIncludeStatement,
                  const std::function<void()>& beforeRunning = {});
  void addSolverPaths(const std::string& value);
  // The folder write(directory, ...) writes into: `directory`, else the
  // model's own; '/' separators and no trailing '/'.
  std::string modelFolder(const std::string& directory) const;
  // Writes the model to `file` in the current format; qrn writes the sources.
  void writeModelFile(const std::string& file, bool sourceText);
  // The checks and settings every solve begins with; the words of the
  // solver options.
  std::vector<std::string> prepareSolve();
  // Whether a solve writes the model as the last write did: there was one,
  // and the solution of its format can be read back.
  bool solvesAsLastWritten() const;
  // Runs one solve, the path of every solve: the answer of an earlier solve
  // is forgotten first, and a solve that fails before its solver answered
  // leaves every objective with a failed result whose message is the
  // error's text.
  void attemptSolve(const std::function<void()>& solve);
  // Puts the records back as before any solve: values 0, no duals, no iis
  // marks, the variables' symbols of their kinds before; the model has no
  // solution loaded.
  void forgetSolution();
  void shareSolveResult(const SolveResultPtr& result);
  // Writes the model as solve() does and solves it.
  void writeAndSolve();
  // Runs the solver program in the first directory that holds it.
  void runSolver(const std::vector<std::string>& optionWords);
  // The solution file of the last write read into the records.
  SolutionRead readSolutionFile();
  // Shows the solver's message when solver output is on, and warns of a
  // solve that found no solution the solver vouches for.
  void reportSolveResult(const SolveResult& result) const;
};

// The model name a path gives: its last component without extension
// (models/diet.qrn gives diet, models/ gives "").
std::string modelNameFromPath(const std::string& path);

// The value of the integer option `key`: blanks, an optional sign, decimal
// digits and blanks. Any other text raises std::invalid_argument, and a
// number outside int std::out_of_range, each with a message that names the
// option, the value and the whole numbers expected.
int32_t wholeNumberOption(const std::string& key, const std::string& value);

}  // namespace core
