// Solving the model of a model instance with an external solver program.
#include <exception>
#include <functional>
#include <iostream>
#include <string_view>

#include "instance/Console.h"
#include "instance/KnownSolvers.h"
#include "instance/ModelInstance.h"
#include "instance/PathFunctions.h"
#include "instance/SolverRun.h"
#include "values/Exception.h"
#include "values/Symbol.h"

namespace core {

std::vector<std::string> ModelInstance::prepareSolve() {
  if (solver_ == "admm" && parser_.getModelMode() != IRActionController::kScalarMode)
    raise(ErrorKind::RuntimeError, "solve admm string error");
  if (modelName_.empty()) raise(ErrorKind::RuntimeError, "model name is not specify");
  if (solverPaths_.empty()) raise(ErrorKind::RuntimeError, "must specify the option 'solver_path'");
  if (solver_.empty()) {
    writeToStderr("Warning: option 'solver' unspecified. use default 'palvion'\n");
    solver_ = kDefaultSolver;
  }
  std::vector<std::string> optionWords;
  for (const std::string& option : solverOptions_) {
    std::vector<std::string> words = splitOptionWords(option);
    optionWords.insert(optionWords.end(), words.begin(), words.end());
  }
  return optionWords;
}

namespace {

// Whether the solution `solver` leaves for a model written in `format` can be read back.
bool solutionReadable(int32_t format, std::string_view solver) {
  return format == kWriteNl || (format == kWriteMps && solver == kDefaultSolver);
}

}  // namespace

bool ModelInstance::solvesAsLastWritten() const {
  // A solve without a solver set runs the default one.
  const std::string_view solver = solver_.empty() ? kDefaultSolver : std::string_view(solver_);
  return !lastWriteWord_.empty() && solutionReadable(lastWriteFormat_, solver);
}

int32_t ModelInstance::solveFormat() const {
  return solvesAsLastWritten() ? lastWriteFormat_ : kWriteNl;
}

void ModelInstance::solve() {
  attemptSolve([this] { writeAndSolve(); });
}

void ModelInstance::writeAndSolve() {
  const std::vector<std::string> optionWords = prepareSolve();
  const bool asLastWritten = solvesAsLastWritten();
  const std::string directory = asLastWritten ? lastWriteDirectory_ : "";
  // No other run works in the folder from the model's write to its solution's read.
  const FolderHold hold = holdModelFolder(directory);
  // The solver always sees the model as it is now.
  write(directory, asLastWritten ? lastWriteWord_ : "nl");
  runSolver(optionWords);
}

void ModelInstance::solveWrittenBy(const std::string& directory,
                                   const std::function<void()>& writeModel) {
  attemptSolve([&] {
    // No other run works in the folder from the model's write to its solution's read.
    const FolderHold hold = holdModelFolder(directory);
    writeModel();
    if (modelFile_.empty() || !solvesAsLastWritten()) {
      writeAndSolve();
      return;
    }
    runSolver(prepareSolve());
  });
}

void ModelInstance::attemptSolve(const std::function<void()>& solve) {
  forgetSolution();
  try {
    solve();
  } catch (const std::exception& error) {
    if (!solveResult_)
      shareSolveResult(std::make_shared<SolveResult>(
          SolveResult{kNoSolveResult, error.what(), SolveAnswer::Nothing}));
    throw;
  }
}

void ModelInstance::forgetSolution() {
  solveResult_.reset();
  for (const auto& [symbol, kind] : solvedSymbols_)
    if (symbol->isKind(SymbolKind::VarSolved)) symbol->setKind(kind);
  solvedSymbols_.clear();
  // Every value goes, a host's own too: what a solve leaves is its own answer.
  for (const auto& [name, var] : model_.variables()) {
    var->setValue(0);
    var->setIis(0);
  }
  for (const auto& [name, cons] : model_.constraints()) {
    cons->clearDual();
    cons->setIis(0);
  }
  model_.setSolutionLoaded(0);
}

void ModelInstance::shareSolveResult(const SolveResultPtr& result) {
  for (const auto& [name, objective] : model_.objectives()) objective->setSolveResult(result);
}

void ModelInstance::runSolver(const std::vector<std::string>& optionWords) {
  const SolverLaunch launch = solverLaunch(solver_, writeFormat_, modelFile_, optionWords);
  const std::string program = findSolverProgram(solverPaths_, launch.executable);
  // Only the program name is shown: the arguments may hold licence keys.
  if (solverOutput_) std::cout << "Running " << launch.executable << '\n';
  // A solver that writes nothing must not leave the last run's solution behind.
  removeOldFiles({solutionFile_});
  flushStandardOutput();
  const ProgramRun run = runProgram(program, launch.arguments, !solverOutput_);
  switch (run.end) {
    case ProgramEnd::Succeeded:
      break;
    case ProgramEnd::Failed:
      // The first line stays as it always was, for callers that match it.
      raise(ErrorKind::Warning, "some error occurred when running solver\nsolver {} {}", program,
            run.failure);
    case ProgramEnd::Interrupted:
      // Whatever the solver left behind is not its answer.
      raise(ErrorKind::InterruptedError, "solver interrupted");
  }
  const SolveResultPtr result = readSolution();
  // Only a solution read back completes a solve.
  if (!result)
    raise(ErrorKind::RuntimeError, "the solver's solution of {} cannot be read back", modelFile_);
  if (solverOutput_ && result->answer == SolveAnswer::Values)
    std::cout << "Completed." << std::endl;
}

SolveResultPtr ModelInstance::readSolution() {
  SolutionRead read = readSolutionFile();
  if (!read.result) return nullptr;
  solveResult_ = read.result;
  solvedSymbols_ = std::move(read.solvedSymbols);
  reportSolveResult(*read.result);
  if (read.outOfRange)
    raise(ErrorKind::OverflowError,
          "number exceed: the value {} of integer variable '{}' is outside the integer range",
          read.outOfRangeValue, read.outOfRange->displayName());
  if (read.result->answer == SolveAnswer::Nothing && read.result->code < kFirstFailedSolveResult)
    raise(ErrorKind::Warning, "solution is not available");
  return read.result;
}

void ModelInstance::reportSolveResult(const SolveResult& result) const {
  if (solverOutput_ && !result.message.empty()) std::cout << result.message << '\n';
  if (result.code < kFirstFailedSolveResult) return;
  std::string warning =
      fmt::format("Warning: solve result {} (code {})", solveResultWord(result.code), result.code);
  if (!result.message.empty()) warning += ": " + result.message;
  writeToStderr(warning + '\n');
}

}  // namespace core
