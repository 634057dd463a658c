// Solving the model of a model instance with an external solver program.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "instance/Console.h"
#include "instance/KnownSolvers.h"
#include "instance/ModelInstance.h"
#include "instance/SolverRun.h"
#include "values/Exception.h"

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
  const std::vector<std::string> optionWords = prepareSolve();
  const bool asLastWritten = solvesAsLastWritten();
  const std::string directory = asLastWritten ? lastWriteDirectory_ : "";
  // No other run works in the folder from the model's write to its solution's read.
  const FolderHold hold = holdModelFolder(directory);
  // The solver always sees the model as it is now.
  write(directory, asLastWritten ? lastWriteWord_ : "nl");
  runSolver(optionWords);
}

void ModelInstance::solveWrittenModel() {
  if (modelFile_.empty() || !solvesAsLastWritten()) {
    solve();
    return;
  }
  const std::vector<std::string> optionWords = prepareSolve();
  // Nothing more is taken when the caller holds the folder since its write.
  const FolderHold hold = holdModelFolder(lastWriteDirectory_);
  runSolver(optionWords);
}

void ModelInstance::runSolver(const std::vector<std::string>& optionWords) {
  const SolverLaunch launch = solverLaunch(solver_, writeFormat_, modelFile_, optionWords);
  const std::string program = findSolverProgram(solverPaths_, launch.executable);
  // Only the program name is shown: the arguments may hold licence keys.
  if (solverOutput_) std::cout << "Running " << launch.executable << '\n';
  // A solver that writes nothing must not leave the last run's solution behind.
  std::remove(solutionFile_.c_str());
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
  reportSolveResult(*result);
  if (solverOutput_) std::cout << "Completed." << std::endl;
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
