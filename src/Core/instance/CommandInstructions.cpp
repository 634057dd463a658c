// The command statements of the language (one to three words, such as
// "solve", "display x" or "option solver cbc"), carried out by the model
// instance between the statements around them.
#include <unistd.h>

#include <stdexcept>

#include "frontend/BaseParser.h"
#include "instance/HelpText.h"
#include "instance/ModelInstance.h"
#include "instance/OutputFiles.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "values/Exception.h"

namespace core {

namespace {

ModelInstance& instanceOf(const NodePtr& node) { return *node->parser()->instance(); }

// The part of a write argument after its last '.', or all of it.
std::string formatWordOf(const std::string& argument) {
  const size_t dot = argument.rfind('.');
  return dot == std::string::npos ? argument : argument.substr(dot + 1);
}

void runCommand0(const NodePtr& node) {
  const std::string word = node->childString(0);
  if (word == "display") {
    instanceOf(node).displaySolution();
  } else if (word == "solve") {
    instanceOf(node).solve();
  } else if (word == "help") {
    printHelp();
  } else if (word == "pwd") {
    printWorkingDirectory();
  } else {
    raise(ErrorKind::Warning, "ignore unsupported command {}", word);
  }
}

void runCommand1(const NodePtr& node) {
  const std::string word = node->childString(0);
  const std::string argument = node->childString(1);
  ModelInstance& instance = instanceOf(node);
  if (word == "cd") {
    // A directory that cannot be entered leaves the working directory as it is.
    [[maybe_unused]] const int ignored = ::chdir(argument.c_str());
  } else if (word == "close") {
    closeOutputFile(instance.outputFiles(), argument);
  } else if (word == "display") {
    instance.display(argument);
  } else if (word == "include") {
    locateErrors(node, [&] { instance.include(argument); });
  } else if (word == "mode") {
    if (argument == "vector") node->parser()->setModelMode(IRActionController::kVectorMode);
    if (argument == "scalar") node->parser()->setModelMode(IRActionController::kScalarMode);
  } else if (word == "write") {
    instance.write("", formatWordOf(argument));
  } else {
    raise(ErrorKind::Warning, "ignore unsupported command `{}`", word);
  }
}

void runCommand2(const NodePtr& node) {
  const std::string word = node->childString(0);
  const std::string name = node->childString(1);
  const std::string value = node->childString(2);
  if (word == "option") {
    try {
      instanceOf(node).setOption(name, value);
    } catch (const std::out_of_range& error) {
      // Keeps the message that names the option, which a statement's
      // generic out-of-range report would replace.
      node->raise(ErrorKind::IndexError, "{}", error.what());
    }
  } else {
    raise(ErrorKind::Warning, "ignore unsupported command `{}`", word);
  }
}

}  // namespace

const NodePtr& i_command(const NodePtr& node) {
  node->setVoid();
  switch (node->childCount()) {
    case 1:
      runCommand0(node);
      break;
    case 2:
      runCommand1(node);
      break;
    case 3:
      runCommand2(node);
      break;
    default:
      break;
  }
  return node;
}

}  // namespace core
