// The data-function declaration and the parameters of Ones and Zeros.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <any>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "builtins/DataFunctions.h"
#include "builtins/ErrorReplacement.h"
#include "builtins/ModuleRegistry.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/List.h"
#include "values/OutOfMemory.h"
#include "values/Symbol.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// "a 100000x100 matrix" or "a vector of 5 elements", for messages.
std::string shapeText(const std::vector<size_t>& sizes) {
  if (sizes.size() == 1) return fmt::format("a vector of {} elements", sizes[0]);
  return fmt::format("a {} matrix", fmt::join(sizes, "x"));
}

// The element count of the sizes; ShapeError past what a symbol can index,
// RuntimeError past the cap on shape cells.
int32_t elementCount(const std::vector<size_t>& sizes) {
  uint64_t count = 1;
  for (size_t size : sizes) {
    if (__builtin_mul_overflow(count, static_cast<uint64_t>(size), &count) ||
        count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      raise(ErrorKind::ShapeError, "{} has more elements than a parameter holds ({})",
            shapeText(sizes), std::numeric_limits<int32_t>::max());
  }
  checkShapeCells(static_cast<int64_t>(count));
  return static_cast<int32_t>(count);
}

std::string firstName(const NodePtr& node) {
  ListPtr names = node->childList(1);
  const auto* elem = names && !names->empty() ? std::get_if<ElemPtr>(&names->front()) : nullptr;
  if (!elem || !*elem) raise(ErrorKind::TypeError, "parameter name expected");
  return (*elem)->isName() ? std::string((*elem)->asName()) : (*elem)->toString(false);
}

// A key of whole numbers from 0; the elements are the process's shared ones
// wherever they can be, so a key costs no element of its own.
Tuple numberKey(std::initializer_list<size_t> positions) {
  Tuple key;
  for (size_t position : positions) key.push_back(sharedNumberElem(static_cast<double>(position)));
  return key;
}

// The entries of the filled vector or matrix, in row-major order. A Ctrl-C
// stops a large one.
std::vector<EntryPtr> filledEntries(const std::vector<size_t>& sizes, int32_t count, double fill) {
  std::vector<EntryPtr> entries;
  entries.reserve(static_cast<size_t>(count));
  const size_t columns = sizes.size() == 1 ? 1 : sizes[1];
  for (size_t i = 0; i < sizes[0]; ++i) {
    for (size_t j = 0; j < columns; ++j) {
      checkStatementInterrupt();
      Tuple key = sizes.size() == 1 ? numberKey({i}) : numberKey({i, j});
      entries.push_back(makeEntry(std::move(key), fill));
    }
  }
  return entries;
}

void declareOnesZeros(const NodePtr& node, const std::string& function, BuiltinFunction call) {
  auto* arguments = dynamic_cast<HirList*>(node->child(3)->hirNode().get());
  if (!arguments) raise(ErrorKind::TypeError, "{}() without an argument list", function);
  const std::any result = call(arguments);
  if (!result.has_value()) raise(ErrorKind::RuntimeError, "call {} get an error.", function);
  const std::vector<size_t>& sizes = *std::any_cast<std::shared_ptr<std::vector<size_t>>>(result);
  if (sizes.size() > 2)
    raise(ErrorKind::ShapeError, "ones/zeros only support building 1D or 2D vector/matrix.");
  const int32_t count = elementCount(sizes);
  // Each cell is an entry made: a work step.
  countWorkSteps(count);
  const double fill = function == "Ones" ? 1 : 0;
  // Built aside, so that a failure declares nothing.
  guardMemory([&] { return "building " + shapeText(sizes); }, [&] {
    std::vector<EntryPtr> entries = filledEntries(sizes, count, fill);
    SymbolPtr symbol = node->parser()->instance()->symbols().add(
        firstName(node), 0, std::make_shared<SetPseudo>(), count, nullptr);
    for (const EntryPtr& entry : entries) symbol->addEntry(entry);
    setSymbolShape(symbol, std::vector<int64_t>(sizes.begin(), sizes.end()));
  });
}

}  // namespace

const NodePtr& paramFromOnesZeros(const NodePtr& node) {
  const std::string function(node->childName(2));
  if (BuiltinFunction call = node->parser()->findModuleFunction("", function))
    locateErrors(node, [&] { declareOnesZeros(node, function, call); });
  node->setVoid();
  return node;
}

const NodePtr& i_newsym_parm_df(const NodePtr& node) {
  const std::string function(node->childName(2));
  if (!node->parser()->findModuleFunction("", function))
    node->raise(ErrorKind::RuntimeError, "function '{}' not supported yet.", function);
  if (function == "Ones" || function == "Zeros") return paramFromOnesZeros(node);
  if (function == "read_csv") {
    try {
      return paramFromReadCsv(node);
    } catch (...) {
      replaceHandledError(*node, ErrorKind::IOReadError,
                          "call read_csv function error, maybe the data format is error");
    }
  }
  node->setVoid();
  return node;
}

}  // namespace core
