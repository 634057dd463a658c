// The parse context: parsing statement sources, the statement hook, include,
// name kinds, high-level node makers and tree release.
#include "frontend/BaseParser.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <utility>

#include "frontend/Scanner.h"
#include "frontend/Stmt.h"
#include "frontend/TextStreamBuf.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "interp/Define.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"

namespace core {

struct BaseParser::SourceParser {
  explicit SourceParser(BaseParser& driver) : scanner(driver, input), parser(scanner, driver) {}
  int32_t parse(std::streambuf& text, int32_t debugLevel) {
    input.rdbuf(&text);
    scanner.restart(input);
    parser.set_debug_level(debugLevel);
    return parser.parse();
  }
  std::istream input{nullptr};
  Scanner scanner;
  Parser parser;
};

BaseParser::BaseParser(ModelInstance* instance, FlatModel* model)
    : SymbolTable(model ? &model->journal() : nullptr),
      ConnameManager(model ? &model->journal() : nullptr),
      instance_(instance),
      model_(model) {}

BaseParser::~BaseParser() { releaseHirNodes(); }

void BaseParser::releaseHirNodes() {
  // Newest first: an outer statement list then finds its inner lists still
  // owned here, so no release reaches more than one level down.
  while (!hirNodes_.empty()) hirNodes_.pop_back();
}

void BaseParser::dumpLocals(std::ostream& out) const { dump(out); }

// --- parsing -------------------------------------------------------------------

int32_t BaseParser::parseText(const StmtPtr& source) {
  // What the scanner and the grammar keep between tokens belongs to the
  // source being parsed: a nested parse starts afresh and hands the outer
  // source its own state back, and a top-level parse never inherits what a
  // failed source left behind (an open data section and its rows, a
  // pending keyword).
  struct SavedState {
    StmtPtr statement;
    int32_t lastKeyword;
    std::deque<int16_t> modes;
    LiteralTablePtr dataRows;
    StatementText statementRead;
  };
  // Include statements can name the file they stand in; past this depth the
  // nesting is taken for such a cycle.
  constexpr int32_t kMaxParseDepth = 100;
  if (parseDepth_ >= kMaxParseDepth)
    raise(ErrorKind::RecursionError, "includes nested too deeply at {}", source->name());
  const bool nested = parseDepth_ > 0;
  SavedState saved{currentStmt_, lastKeyword_, std::move(lexicalModes_), std::move(dataRows_),
                   statementRead_};
  lexicalModes_.clear();
  dataRows_.reset();
  lastKeyword_ = 0;
  statementRead_ = {};
  currentStmt_ = source;
  source->resetLocation();
  ++parseDepth_;

  struct Restore {
    BaseParser& parser;
    SavedState& saved;
    bool nested;
    ~Restore() {
      --parser.parseDepth_;
      if (!nested) return;
      parser.currentStmt_ = std::move(saved.statement);
      parser.lastKeyword_ = saved.lastKeyword;
      parser.lexicalModes_ = std::move(saved.modes);
      parser.dataRows_ = std::move(saved.dataRows);
      parser.statementRead_ = saved.statementRead;
    }
  } restore{*this, saved, nested};

  TextStreamBuf text(source->text());
  int32_t result = 0;
  try {
    // The top-level scanner and grammar are busy with the statement running.
    if (nested) {
      result = SourceParser(*this).parse(text, debugLevel_);
    } else {
      if (!topLevel_) topLevel_ = std::make_unique<SourceParser>(*this);
      result = topLevel_->parse(text, debugLevel_);
    }
  } catch (...) {
    giveBackParsedNames();
    // A stop while a statement's text was read is located at that text.
    placeStop(std::current_exception(), statementReadSoFar());
    throw;
  }
  // A statement cut short by a syntax error never ran.
  if (result != 0)
    giveBackParsedNames();
  else
    keepParsedNames();
  return result;
}

void BaseParser::onStatement(const NodePtr& tree) {
  // Whatever way the statement ends, the nodes made for it are let go; what
  // its tree still needs stays with the tree.
  struct ReleaseAfterwards {
    BaseParser& parser;
    const CodeNode* outerStatement;  // an include runs statements inside a statement
    ~ReleaseAfterwards() {
      parser.runningStatement_ = outerStatement;
      parser.releaseHirNodes();
    }
  } release{*this, runningStatement_};
  if (statementObserver_) {
    statementObserver_(tree);
    return;
  }
  const PyomoGen::Edit translated =
      pyomoGenerationOn() ? pyomoGen_.generate(tree) : PyomoGen::Edit{};
  largeTree_ = false;
  runningStatement_ = tree.get();
  try {
    Stmt::execute(tree, debugLevel_ != 0);
  } catch (...) {
    giveBackParsedNames();
    // A statement that fails is not in the script; if the model keeps part
    // of it (the passes of a loop that completed), the script lists it as
    // lacking.
    pyomoGen_.withdrawFailed(translated);
    if (currentStmt_) placeStop(std::current_exception(), currentStmt_->location());
    throw;
  }
  // The statement stays: a Ctrl-C from here on is the next statement's.
  if (!release.outerStatement) {
    awaitingStatement_ = true;
    betweenStatements();
  }
  keepParsedNames();
  if (largeTree_) {
    releaseCodeTree(tree);
    largeTree_ = false;
  }
}

void BaseParser::beginAwaitedStatement() {
  awaitingStatement_ = false;
  statementBegins();
}

namespace {

bool isAfter(const Position& a, const Position& b) {
  return a.line != b.line ? a.line > b.line : a.column > b.column;
}

}  // namespace

// The grammar may have read the token after the statement to know it was
// complete: that token is the next statement's first.
void BaseParser::statementComplete(const Location& location) {
  const Location& last = statementRead_.lastToken;
  if (statementRead_.open && !isAfter(location.end, last.begin))
    statementRead_ = {true, last.begin, last};
  else
    statementRead_.open = false;
}

void BaseParser::onStatement(const NodePtr& tree, const Location& location) {
  statementComplete(location);
  if (!tree) return;
  if (!currentStmt_) return onStatement(tree);
  StatementPlace place(*currentStmt_, location);
  onStatement(tree);
}

// Wherever in a statement a stop was found, it is reported at the statement.
void BaseParser::placeStop(const std::exception_ptr& failure, const Location& where) const {
  try {
    std::rethrow_exception(failure);
  } catch (const ParserException&) {
  } catch (const Exception& error) {
    if (error.kind() == static_cast<int32_t>(ErrorKind::InterruptedError))
      failAt(ErrorKind::InterruptedError, error.message(), where);
  } catch (...) {
  }
}

Location BaseParser::statementReadSoFar() const {
  if (statementRead_.open) return {statementRead_.begin, statementRead_.lastToken.end};
  return currentStmt_->location();
}

void BaseParser::include(const std::string& fileName, const Location& location) {
  // The name is used as written: a relative name is taken from the working
  // directory. Include lines at the start of a line never get here; the
  // model instance resolves those against their file's directory.
  try {
    instance_->include(fileName);
  } catch (const ParserException&) {
    throw;
  } catch (const Exception& error) {
    failAt(static_cast<ErrorKind>(error.kind()), error.message(), location);
  }
}

void BaseParser::failAt(ErrorKind kind, std::string message, const Location& location) const {
  const StmtPtr& statement = currentStmt_;
  throw ParserException(kind, std::move(message), statement ? statement->name() : std::string(),
                        statement ? statement->text() : std::string(), location,
                        statement ? statement->firstLine() : 1);
}

// --- names -----------------------------------------------------------------------

void BaseParser::registerNameKind(std::string_view name, int32_t kind) {
  SymbolRegistry& symbols = instance_->symbols();
  const int32_t kindBefore = symbols.nameKind(name);
  // A name that keeps its kind has nothing to give back.
  if (kindBefore == kind) return;
  const NodePtr* binding = SymbolTable::find(name);
  ParsedName given;
  given.name = name;
  given.depth = parseDepth_;
  given.kindBefore = kindBefore;
  given.boundBefore = binding && *binding;
  if (given.boundBefore) given.bindingBefore = *binding;
  parsedNames_.push_back(std::move(given));
  symbols.setNameKind(std::string(name), kind);
}

DefinePtr BaseParser::declareDefine(std::string_view name) {
  DefinePtr define = DefineManager::add(name, Define::kPending);
  try {
    ParsedName given;
    given.name = name;
    given.depth = parseDepth_;
    given.define = define;
    parsedNames_.push_back(std::move(given));
  } catch (...) {
    DefineManager::remove(name);
    throw;
  }
  return define;
}

void BaseParser::keepParsedNames() {
  // Names given by nested parses were kept or given back when those ended:
  // the names of this parse are the last ones.
  while (!parsedNames_.empty() && parsedNames_.back().depth >= parseDepth_) parsedNames_.pop_back();
}

void BaseParser::giveBackParsedNames() noexcept {
  try {
    while (!parsedNames_.empty() && parsedNames_.back().depth >= parseDepth_) {
      const ParsedName& given = parsedNames_.back();
      if (given.define) {
        if (!given.define->body() && DefineManager::find(given.name) == given.define)
          DefineManager::remove(given.name);
      } else {
        const NodePtr* binding = SymbolTable::find(given.name);
        const bool bound = binding && *binding;
        const bool unchanged =
            bound == given.boundBefore && (!bound || *binding == given.bindingBefore.lock());
        if (unchanged) instance_->symbols().setNameKind(given.name, given.kindBefore);
      }
      parsedNames_.pop_back();
    }
  } catch (...) {
    // Out of memory putting a kind back: the name keeps the kind it was given.
    parsedNames_.clear();
  }
}

int32_t BaseParser::nameKind(std::string_view name) const {
  return instance_->symbols().nameKind(name);
}

// --- high-level nodes ----------------------------------------------------------

std::shared_ptr<CExpression> BaseParser::newCExpression(NodePtr code) {
  auto node = std::make_shared<CExpression>(std::move(code));
  hirNodes_.push_back(node);
  return node;
}

NameExprPtr BaseParser::newNameExpr(std::string_view name, NodePtr code) {
  auto node = std::make_shared<NameExpr>(name, std::move(code));
  hirNodes_.push_back(node);
  return node;
}

FunctionCallPtr BaseParser::newFunctionCall(std::string_view name, HirListPtr arguments) {
  auto node = std::make_shared<FunctionCall>(name, std::move(arguments));
  hirNodes_.push_back(node);
  return node;
}

LiteralTable& BaseParser::dataRows() {
  if (!dataRows_) dataRows_ = std::make_shared<LiteralTable>();
  return *dataRows_;
}

bool BaseParser::isEmptyTuple(const NodePtr& node) {
  return !node || node->instruction() == &i_tuple_empty;
}

// --- options -----------------------------------------------------------------------

void BaseParser::setOption(const std::string& name, const std::string& value) {
  options_[name] = value;
}

bool BaseParser::pyomoGenerationOn() const {
  auto pygen = options_.find("pygen");
  return pygen != options_.end() && pygen->second == "on";
}

namespace {

// The script on standard output or standard error; IOWriteError when it did
// not arrive (the stream's device is full), as for a script file.
void writeScriptToStream(const PyomoGen& generator, std::ostream& stream, const char* name) {
  stream.clear();
  errno = 0;
  generator.write(stream);
  stream.flush();
  if (stream) return;
  const int error = errno;
  stream.clear();
  raise(ErrorKind::IOWriteError, "File write error: {}: {}", name,
        error != 0 ? std::strerror(error) : "write failed");
}

}  // namespace

void BaseParser::writePyomoOutput() {
  if (!pyomoGenerationOn()) return;
  auto output = options_.find("output");
  if (output == options_.end() || output->second == "cerr") {
    writeScriptToStream(pyomoGen_, std::cerr, "standard error");
  } else if (output->second == "cout") {
    writeScriptToStream(pyomoGen_, std::cout, "standard output");
  } else {
    pyomoGen_.writeFile(output->second);
  }
}

// --- tree release ------------------------------------------------------------------

void releaseCodeTree(const NodePtr& root) {
  if (!root) return;
  // A child that only the tree holds takes its own subtree apart as it goes.
  for (size_t i = root->childCount(); i-- > 0;) root->setChild(static_cast<int32_t>(i), nullptr);
}

}  // namespace core
