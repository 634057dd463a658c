// core::BaseParser: the parse context every code node points to. It joins the
// interpreter's managers (its bases), drives the scanner and parser over one
// statement source at a time and runs each statement as soon as it is parsed.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"
#include "builtins/ModuleRegistry.h"
#include "frontend/HIRNode.h"
#include "frontend/LiteralTable.h"
#include "frontend/Location.h"
#include "interp/ConnameManager.h"
#include "interp/DefineManager.h"
#include "interp/IRActionController.h"
#include "interp/LocalManager.h"
#include "interp/SymbolTable.h"
#include "values/ErrorKind.h"
#include "writers/PyomoGen.h"

namespace core {

class Parser;
class Scanner;

class BaseParser : public LocalManager,
                   public SymbolTable,
                   public ConnameManager,
                   public DefineManager,
                   public IRActionController {
 public:
  // Lexical mode of a data section: line ends are tokens while it is on top.
  static constexpr int16_t kDataSectionMode = 3;

  BaseParser(ModelInstance* instance, FlatModel* model);
  BaseParser(const BaseParser&) = delete;
  BaseParser& operator=(const BaseParser&) = delete;
  ~BaseParser() override;

  ModelInstance* instance() const { return instance_; }
  FlatModel* model() const { return model_; }

  const StmtPtr& currentStmt() const { return currentStmt_; }
  void setCurrentStmt(StmtPtr stmt) { currentStmt_ = std::move(stmt); }

  int32_t debugLevel() const { return debugLevel_; }
  void setDebugLevel(int32_t level) { debugLevel_ = level; }

  // Writes the current local bindings (verbose diagnostics).
  void dumpLocals(std::ostream& out) const;

  // --- parsing -------------------------------------------------------------
  // Parses one statement source, running each statement as soon as it is
  // complete; 0 on success. Errors pass out as exceptions. A nested call (an
  // include) gives the outer source back its current statement, lexical
  // modes and pending declaration keyword when it returns.
  int32_t parseText(const StmtPtr& source);
  // The statement hook: runs one top-level statement's code tree.
  void onStatement(const NodePtr& tree);
  // The same for the statement parsed at `location`: what it reports is
  // located there, though the scanner may have read the token after it.
  void onStatement(const NodePtr& tree, const Location& location);
  // The scanner read the token at `token`: the first one after a statement
  // begins the next, whose text is read from there. After a top-level
  // statement has run, a Ctrl-C may stop the next one from here on
  // (betweenStatements in values/InterruptScope.h).
  void noteTokenRead(const Location& token) {
    if (!statementRead_.open) statementRead_ = {true, token.begin, token};
    statementRead_.lastToken = token;
    if (awaitingStatement_) beginAwaitedStatement();
  }
  // True while the hook runs the statement whose root is `node`: such a node
  // runs exactly once, so it may use up what it was built from as it goes.
  bool isRunningStatement(const CodeNode& node) const { return runningStatement_ == &node; }
  // The source of the statement the hook is running, located at that
  // statement; empty while no statement runs.
  const StmtPtr& runningSource() const {
    static const StmtPtr kNone;
    return runningStatement_ ? currentStmt_ : kNone;
  }
  // For tests and benchmarks that parse without running: while set, the hook
  // hands each finished statement to `observer` instead of running it.
  void setStatementObserver(std::function<void(const NodePtr&)> observer) {
    statementObserver_ = std::move(observer);
  }
  // The include statement at `location`: loads the file named as written (a
  // relative name from the working directory) and runs every source not yet
  // run. An error that names no place of its own is placed at the statement.
  void include(const std::string& fileName, const Location& location);
  // Raises a ParserException at `location` in the current statement source.
  [[noreturn]] void failAt(ErrorKind kind, std::string message, const Location& location) const;

  // --- state shared by the scanner and the grammar --------------------------
  int32_t lastKeyword() const { return lastKeyword_; }
  void setLastKeyword(int32_t keyword) { lastKeyword_ = keyword; }
  std::deque<int16_t>& lexicalModes() { return lexicalModes_; }
  const std::deque<int16_t>& lexicalModes() const { return lexicalModes_; }
  void popLexicalMode() {
    if (!lexicalModes_.empty()) lexicalModes_.pop_back();
  }
  // Name kinds, kept in the model instance's symbol registry. A kind given
  // while a statement is parsed is taken back if that statement fails
  // before it binds the name, or is never parsed to its end.
  void registerNameKind(std::string_view name, int32_t kind);
  // A new define for the scanner, pending until its statement runs; taken
  // back, as a name kind is, if that statement fails before it ran.
  DefinePtr declareDefine(std::string_view name);
  int32_t nameKind(std::string_view name) const;

  // Set while a statement runs when its tree must be taken apart iteratively.
  void markLargeTree(bool on) { largeTree_ = on; }
  bool largeTree() const { return largeTree_; }

  // --- high-level nodes ---------------------------------------------------------
  // The nodes made for the statement being parsed are held here until it has
  // run; the statement's tree keeps what it still needs.
  const std::vector<std::shared_ptr<HIRNode>>& hirNodes() const { return hirNodes_; }
  std::shared_ptr<CExpression> newCExpression(NodePtr code);
  NameExprPtr newNameExpr(std::string_view name, NodePtr code);
  FunctionCallPtr newFunctionCall(std::string_view name, HirListPtr arguments);
  template <typename T>
  std::shared_ptr<HIRNodeList<T>> newHirList() {
    auto list = std::make_shared<HIRNodeList<T>>();
    hirNodes_.push_back(list);
    return list;
  }
  // The rows of the data section being parsed, made on first use: the
  // grammar adds each line's cells to them, and the data body takes them
  // when it ends; a new data section begins by dropping what is left.
  LiteralTable& dataRows();
  LiteralTablePtr takeDataRows() { return std::move(dataRows_); }

  // True for an empty handle or an i_tuple_empty node: a symbol written
  // without an index.
  static bool isEmptyTuple(const NodePtr& node);

  // --- builtin modules -------------------------------------------------------
  // The data function of that name (read_csv, Ones, Zeros), or null; the
  // empty module name asks every module in turn.
  BuiltinFunction findModuleFunction(const std::string& module,
                                     const std::string& function) const {
    return modules_.lookup(module, function);
  }

  // --- options -----------------------------------------------------------------
  // "pygen" ("on" switches Pyomo generation on) and "output" ("cout", "cerr"
  // or a file name).
  void setOption(const std::string& name, const std::string& value);
  const std::map<std::string, std::string>& options() const { return options_; }
  // Writes the generated Pyomo script when generation is on: to standard
  // output for "cout", standard error for "cerr" or no "output", else to
  // that file (IOWriteError when it cannot be opened or written).
  void writePyomoOutput();
  PyomoGen& pyomoGen() { return pyomoGen_; }

 private:
  // Lets go of the high-level nodes of the statement that has run, newest first.
  void releaseHirNodes();
  // The names given while the statements of this parse depth were parsed:
  // kept once such a statement has run, given back after one that failed,
  // unless it bound the name or defined the define (a loop's pass that
  // completed).
  void keepParsedNames();
  void giveBackParsedNames() noexcept;
  bool pyomoGenerationOn() const;
  // A scanner and grammar that parse one source after another. Top-level
  // parses share one: a script gives each statement a parse of its own, and
  // making a grammar's stack each time would cost more than parsing a short
  // statement.
  struct SourceParser;

  ModelInstance* instance_;
  FlatModel* model_;
  StmtPtr currentStmt_;
  int32_t lastKeyword_ = 0;
  int32_t debugLevel_ = 0;
  std::vector<std::shared_ptr<HIRNode>> hirNodes_;
  LiteralTablePtr dataRows_;
  std::deque<int16_t> lexicalModes_;
  bool largeTree_ = false;
  bool awaitingStatement_ = false;  // a top-level statement ran; no token read since
  // The text read so far of the statement not yet complete, from its first
  // token to the last one read: where a stop while it is read is reported.
  struct StatementText {
    bool open = false;
    Position begin;
    Location lastToken;
  };
  StatementText statementRead_;
  const CodeNode* runningStatement_ = nullptr;
  int32_t parseDepth_ = 0;
  // A name given while parsing, at parse depth `depth`: a define made then,
  // or a name kind, with the kind and binding the name had before (not
  // held: a binding held twice is not appended to in place).
  struct ParsedName {
    std::string name;
    int32_t depth = 0;
    DefinePtr define;
    int32_t kindBefore = 0;
    bool boundBefore = false;
    std::weak_ptr<CodeNode> bindingBefore;
  };
  std::vector<ParsedName> parsedNames_;
  std::map<std::string, std::string> options_;
  ModuleRegistry modules_;
  PyomoGen pyomoGen_{this};
  std::function<void(const NodePtr&)> statementObserver_;
  std::unique_ptr<SourceParser> topLevel_;

  void beginAwaitedStatement();
  // The statement at `location` is complete; a token the scanner read past
  // it begins the next.
  void statementComplete(const Location& location);
  // Raises `failure` located at `where` when it is a stop that no place was
  // given yet; returns for any other failure.
  void placeStop(const std::exception_ptr& failure, const Location& where) const;
  // The text read so far of the statement being read, or the source's place
  // before any of it.
  Location statementReadSoFar() const;
};

// Takes a statement tree apart one node at a time, so that releasing it never
// recurses with its depth. Subtrees held elsewhere too (values kept by the
// symbol table, define bodies) are left whole.
void releaseCodeTree(const NodePtr& root);

}  // namespace core
