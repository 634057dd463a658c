// Instructions of user defines: the definition statement and the call, which
// binds the arguments to the parameter names and evaluates the body.
#include <cstdint>

#include "frontend/BaseParser.h"
#include "interp/CodeNode.h"
#include "interp/Define.h"
#include "interp/LocalFrame.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/StackGuard.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Nested define calls deeper than this raise RecursionError; so does a call
// made with little stack left, so that a body which nests deeply on the way
// to its recursive call cannot exhaust the stack either.
constexpr int32_t kMaxDefineDepth = 1000;

thread_local int32_t defineDepth = 0;

class DefineDepthGuard {
 public:
  DefineDepthGuard() { ++defineDepth; }
  ~DefineDepthGuard() { --defineDepth; }
  DefineDepthGuard(const DefineDepthGuard&) = delete;
  DefineDepthGuard& operator=(const DefineDepthGuard&) = delete;
};

// Set while an error that names its define passes up through the define
// calls that led to it, so that only the innermost call names itself.
thread_local bool errorNamesDefine = false;

// Raises an error of the call itself, which names its define.
template <typename... Args>
[[noreturn]] void failCall(const NodePtr& node, ErrorKind kind, fmt::format_string<Args...> format,
                           Args&&... args) {
  errorNamesDefine = true;
  node->raise(kind, format, std::forward<Args>(args)...);
}

// Arguments are numbers or strings; a Name is an index name no frame binds.
void checkArguments(const NodePtr& node, const Define& define, const Tuple& args) {
  for (const ElemPtr& arg : args.elems()) {
    if (arg->isNumber() || arg->isString()) continue;
    failCall(node, ErrorKind::RuntimeError,
             "uninitialised local parameter '{}' in call of define '{}'", arg->asName(),
             define.name());
  }
}

// Evaluates the body; a located error raised in it is raised again at the
// call, which places it at the calling statement, naming the define. An
// interrupt is no error of the body and passes as it is.
NodePtr evalBody(const NodePtr& node, const Define& define, const NodePtr& body) {
  errorNamesDefine = false;
  try {
    return evalNode(body);
  } catch (const ParserException& error) {
    if (errorNamesDefine || error.kind() == static_cast<int32_t>(ErrorKind::InterruptedError))
      throw;
    failCall(node, static_cast<ErrorKind>(error.kind()), "{} in call of define '{}'",
             error.message(), define.name());
  }
}

}  // namespace

const NodePtr& i_newdef(const NodePtr& node) {
  DefinePtr define = node->childDef(0);
  TuplePtr params = node->childTuple(1);
  define->setParams(makeTuple(*params));
  define->setBody(node->child(2));
  node->setVoid();
  return node;
}

const NodePtr& i_define_deref(const NodePtr& node) {
  DefinePtr define = node->childDef(0);
  TuplePtr args = node->childTuple(1);
  if (!define->params() || !define->body())
    failCall(node, ErrorKind::RuntimeError, "define '{}' is called before its definition has run",
             define->name());
  checkArguments(node, *define, *args);
  // Held here: the body may outlive a redefinition made while it runs.
  TuplePtr params = define->params();
  NodePtr body = define->body();
  if (args->size() != params->size())
    failCall(node, ErrorKind::RuntimeError,
             "wrong number of arguments ({}instead of {}) for call of define '{}'", args->size(),
             params->size(), define->name());
  if (defineDepth >= kMaxDefineDepth || stackNearlyExhausted(2))
    failCall(node, ErrorKind::RecursionError,
             "maximum recursion depth exceeded in call of define '{}'", define->name());

  DefineDepthGuard depth;
  LocalFrame frame(node->parser(), *params, *args);
  node->copyValueFrom(evalBody(node, *define, body));
  return node;
}

}  // namespace core
