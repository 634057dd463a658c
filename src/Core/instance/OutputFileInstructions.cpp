// Instructions of the print statements that write to files or format their
// values: i_writefile, i_fprint and i_writefile_format.
#include <fmt/args.h>
#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "algebra/Cons.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "frontend/HIRNode.h"
#include "instance/ModelInstance.h"
#include "instance/OutputFiles.h"
#include "interp/CodeNode.h"
#include "sets/Set.h"
#include "values/CLocale.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

namespace {

using FormatArgs = fmt::dynamic_format_arg_store<fmt::format_context>;

// The text print writes to a file for a value; raises for kinds it cannot write.
std::string fileText(const NodePtr& node, CodeNode& value) {
  switch (value.kind()) {
    case ValueKind::Tuple:
      return value.asTuple()->toString(1, false);
    case ValueKind::Set:
      return value.asSet()->toString(1);
    case ValueKind::Term:
      return value.asTerm()->text(0);
    case ValueKind::Entry:
      if (value.asEntry()->type() != static_cast<int32_t>(SymbolKind::Constraint))
        node->raise(ErrorKind::TypeError, "invalid printable object");
      return value.asEntry()->asCons()->toString();
    case ValueKind::Bool:
      return value.asBool() ? "1" : "0";
    case ValueKind::List: {
      // The element items up to the first item that is not an element.
      std::string text;
      size_t cursor = 0;
      while (ElemPtr elem = value.asList()->nextElem(cursor)) text += elem->toString(false);
      return text;
    }
    case ValueKind::Symbol:
      return value.asSymbol()->toString(1);
    default:
      node->raise(ErrorKind::TypeError, "unsupported type");
  }
}

void pushNumber(FormatArgs& args, double number) {
  if (std::fabs(number - kInfinity) < 1e-15)
    args.push_back(std::string("inf"));
  else if (std::fabs(number + kInfinity) < 1e-15)
    args.push_back(std::string("-inf"));
  else
    args.push_back(number);
}

// Appends the format argument of one value; `toFile` selects the forms of
// i_writefile_format where they differ from those of i_fprint.
void pushFormatArgument(FormatArgs& args, CodeNode& value, bool toFile) {
  constexpr const char* kUnprintable = "[Noneprintable Object]";
  switch (value.kind()) {
    case ValueKind::Number:
      pushNumber(args, value.asNumber());
      break;
    case ValueKind::String:
      args.push_back(value.asString());
      break;
    case ValueKind::Name:
      args.push_back(std::string(value.asName()));
      break;
    case ValueKind::Tuple:
      args.push_back(value.asTuple()->toString(0, false));
      break;
    case ValueKind::Set:
      args.push_back(value.asSet()->toString(toFile ? 1 : 2));
      break;
    case ValueKind::Term:
      args.push_back(value.asTerm()->text(0));
      break;
    case ValueKind::Bool:
      args.push_back(std::string(value.asBool() ? "true" : "false"));
      break;
    case ValueKind::Symbol:
      args.push_back(value.asSymbol()->toString(toFile ? 1 : 2));
      break;
    case ValueKind::NmTerm: {
      const TermMatrix& matrix = *value.asNmTerm();
      if (toFile)
        args.push_back(std::string(kUnprintable));
      else if (matrix.cellCount() == 1 && matrix.cells()[0]->monoCount() == 0)
        args.push_back(matrix.cells()[0]->constant());
      else
        args.push_back(matrix.toString());
      break;
    }
    case ValueKind::NdNumber: {
      const NumericMatrix& matrix = *value.asNdNumber();
      if (toFile)
        args.push_back(std::string(kUnprintable));
      else if (matrix.data().size() == 1)
        args.push_back(matrix.data()[0]);
      else
        args.push_back(matrix.toString());
      break;
    }
    default:
      args.push_back(std::string(kUnprintable));
  }
}

// The text of a formatted print: the format text (child 0, read without
// evaluation) applied to the values of the argument list (child 1).
std::string formattedText(const NodePtr& node, bool toFile) {
  const std::string& format = node->child(0)->asString();
  auto objects = std::dynamic_pointer_cast<HirList>(node->childHirNode(1));
  FormatArgs args;
  if (objects) {
    for (const std::shared_ptr<HIRNode>& object : *objects)
      pushFormatArgument(args, *object->code()->eval(), toFile);
  }
  // The format library writes hexadecimal floats ("{:a}") through snprintf.
  const CLocaleOnThread pointed;
  return fmt::vformat(format, args);
}

// Writes `text` and a line end to the output file of the node's suffix
// child: mode and name evaluated, the file opened (or reused) relative to the
// model's directory.
void writeToOutputFile(const NodePtr& node, const NodePtr& suffix, const std::string& text) {
  const std::string mode = suffix->childString(1);
  NodePtr nameValue = suffix->evalChild(0);
  if (nameValue->kind() != ValueKind::String)
    node->raise(ErrorKind::TypeError, "invalid output file name");
  const std::string& name = nameValue->asString();
  ModelInstance& instance = *node->parser()->instance();
  openOutputFile(instance.outputFiles(), name, mode, instance.modelDir());
  writeOutputLine(instance.outputFiles(), name, text);
}

}  // namespace

const NodePtr& i_writefile(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  // The value is checked before the file is opened, so a rejected value
  // leaves the file as it was.
  writeToOutputFile(node, node->child(1), fileText(node, *value));
  node->setVoid();
  return node;
}

const NodePtr& i_fprint(const NodePtr& node) {
  std::string text;
  try {
    text = formattedText(node, false);
  } catch (const fmt::format_error&) {
    node->raise(ErrorKind::IOWriteError, "format output/write error.");
  }
  std::cout << text << '\n';
  if (!std::cout) node->raise(ErrorKind::IOWriteError, "format output/write error.");
  node->setVoid();
  return node;
}

// The text is formatted before the file is opened, so a failing format
// leaves the file as it was; the format library's error passes on.
const NodePtr& i_writefile_format(const NodePtr& node) {
  writeToOutputFile(node, node->child(2), formattedText(node, true));
  node->setVoid();
  return node;
}

}  // namespace core
