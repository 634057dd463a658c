// core::PyomoGen: turns statements, before they run, into the lines of a
// Python script that builds the same model with Pyomo and solves it with cbc.
// The parse context holds one and drives it through its options "pygen" and
// "output":
//
//   PyomoGen gen(&parser);
//   gen.generate(tree);        // one statement's code tree, before it runs
//   gen.write(std::cout);      // header, every line so far, solve trailer
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Forward.h"
#include "writers/CodeGenerator.h"

namespace core {

// The texts of an index set {pattern in set with condition}.
struct PyomoIndexSet {
  std::string tuple;      // the pattern's parts joined by ","
  std::string set;        // the set expression
  std::string condition;  // empty when the index set has none
  // The pattern's names; `plainNames` is false when some part of the pattern
  // is not a name that Python can bind (a constant, a missing part).
  std::vector<std::string> names;
  bool plainNames = false;
};

// The cells of a table: column keys, one key text per line, the line's values.
struct PyomoTable {
  std::vector<std::string> header;
  std::vector<std::string> rowKeys;
  std::vector<std::vector<std::string>> rows;
};

// Ordered (key, value) texts of a dictionary literal.
using PyomoPairs = std::vector<std::pair<std::string, std::string>>;

// The number of each kind of record in a model: variables, rows,
// objectives, SOS sets, tensor variables, tensor rows; and the number of
// times rows in one variable have moved its bounds.
using ModelCounts = std::array<size_t, 7>;

class PyomoGen : public CodeGenerator {
  // For each name bound by assignment: the text standing for its value, or
  // (text empty) why there is none.
  struct AssignedValue {
    std::string text;
    std::string missing;
  };

 public:
  // What translating one statement added to the script, so that a statement
  // that then fails to run can be taken back out.
  struct Edit {
    size_t firstLine = 0;
    size_t lineCount = 0;
    size_t firstVarName = 0;
    size_t varNameCount = 0;
    size_t firstUntranslated = 0;
    size_t untranslatedCount = 0;
    std::string component;  // the model name it gave a component, if any
    // Names it bound by assignment, with what they stood for before.
    std::vector<std::pair<std::string, std::optional<AssignedValue>>> previousValues;
    // The statement as a listing names it, and the model's records before it ran.
    bool translated = false;
    std::string name;
    int32_t line = 0;
    ModelCounts modelBefore{};
  };

  // A statement the script lacks: its name, its line and why.
  struct Untranslated {
    std::string name;
    int32_t line;
    std::string reason;
  };

  explicit PyomoGen(BaseParser* context) : context_(context) {}

  std::string generateCode(const NodePtr& node) override;

  // Translates one statement and appends its text to lines(): the
  // statement's Python text, or one comment line saying that it was not
  // translated (the statement is then listed in untranslated()). Other
  // statements add nothing; an assignment leaves the text of its value for
  // later references. Never throws, so the statement always runs
  // afterwards. Answers what it changed, for withdraw().
  Edit generate(const NodePtr& code) noexcept;
  // Takes what generate() added for one statement back out of the script.
  void withdraw(const Edit& edit) noexcept;
  // For a statement that failed while it ran, called while its exception
  // is handled: withdraws it, and lists it as not translated when the model
  // keeps a change it made before the error: a record, or a moved bound.
  void withdrawFailed(const Edit& edit) noexcept;
  // Header, the script's own functions it uses, every line, trailer; the
  // stream is flushed after each line. A script that lacks statements
  // begins with a notice and a switch, and stops before it solves unless
  // the switch is set by hand.
  void write(std::ostream& out) const;
  // write() into the file `path`, which is replaced only once the whole
  // script is written; IOWriteError "failed to open <path>: <reason>" or
  // "File write error: <path>: <reason>".
  void writeFile(const std::string& path) const;
  std::string header() const;
  std::string trailer() const;
  // Lines that deactivate every objective of the script but the one the
  // model's solve optimises ("" when the script holds no other).
  std::string objectiveChoice() const;

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& varNames() const { return varNames_; }
  const std::vector<Untranslated>& untranslated() const { return untranslated_; }
  // The name the script gives the model's component `name`: the same name,
  // unless Python or Pyomo takes it ("" when the script has no such component).
  std::string scriptName(const std::string& name) const;

  // --- statements: text of their kind, "" for others ------------------------
  std::string genSet(const NodePtr& code);
  std::string genParam(const NodePtr& code);
  std::string genVar(const NodePtr& code);
  std::string genObjective(const NodePtr& code);
  std::string genConstraints(const NodePtr& code);

  // --- number expressions, loosest level first -------------------------------
  std::string genExpr(const NodePtr& node);
  std::string genTerm(const NodePtr& node);
  std::string genFactor(const NodePtr& node);
  std::string genExpo(const NodePtr& node);
  std::string genAtom(const NodePtr& node);
  // --- term expressions, loosest level first ---------------------------------
  std::string genAdditive(const NodePtr& node);
  std::string genProduct(const NodePtr& node);
  std::string genTermFactor(const NodePtr& node);
  std::string genSum(const NodePtr& node);
  std::string genSymbolRef(const NodePtr& node);
  // --- set expressions, loosest level first ----------------------------------
  std::string genBoolean(const NodePtr& node);
  std::string genSetUnion(const NodePtr& node);
  std::string genSetProduct(const NodePtr& node);
  std::string genSetExpr(const NodePtr& node);
  std::string genSetLiteral(const NodePtr& list);
  // --- index sets, conditions, tuples and element lists ----------------------
  PyomoIndexSet genIndexSet(const NodePtr& node);
  // " for i in model.I if ..." (" for (i,j) in ..." for several names).
  std::string genComprehension(const NodePtr& node);
  std::string genCondition(const NodePtr& node);
  std::string genTuple(const NodePtr& node);
  void collectTupleParts(const NodePtr& node, std::vector<std::string>& out);
  std::string genElemList(const NodePtr& node);
  void collectElements(const NodePtr& node, std::vector<std::string>& out);
  std::string genIndex(const NodePtr& node);

  // --- names the script can refer to ------------------------------------------
  // Follows a statement that no translator writes: the values of the names a
  // top-level assignment binds are kept as the texts written in place of
  // those names; names bound inside a loop or branch are kept as having none.
  void followAssignments(const NodePtr& code);
  // Fails (PyomoUntranslatable) for a statement that no translator writes
  // but that changes the model: an SOS statement, or a loop, branch or
  // block around constraints or objectives.
  void refuseModelStatementsWithoutText(const NodePtr& code);
  // "model." + name for a component the script defines; a name it does not
  // define cannot be translated (PyomoUntranslatable).
  std::string componentText(std::string_view name);
  // The text written in place of a name bound by assignment, or
  // PyomoUntranslatable when its value has no text.
  std::string assignedText(std::string_view name);

  // The dictionary literal of `pairs` ("" for none, a lone unkeyed value
  // bare), in which the first pair of a key holds. `keysWrittenOut`: every
  // key's text shows its value, so that equal keys have equal texts.
  static std::string genDict(const PyomoPairs& pairs, bool keysWrittenOut);
  // For keys that Python would not find as the members of the index set
  // they equal (numbers near 0 not whole, computed keys): the call of the
  // script's function that puts the values of `pairs` (a Python iterable of
  // key, value pairs) under those members, as the model stores them.
  static std::string keyedData(const PyomoIndexSet& indexSet, const std::string& pairs);
  // The pairs as a Python list of (key,value) tuples, in their order.
  static std::string pairList(const PyomoPairs& pairs);
  // Python lines, each starting with `indent`, that build the dictionary of a table.
  static std::string genParamTable(const PyomoTable& table, const std::string& indent);

 private:
  // Operands at the level of their place, parenthesised when looser.
  std::string numberAt(const NodePtr& node, int32_t level);
  std::string termAt(const NodePtr& node, int32_t level);
  std::string setAt(const NodePtr& node, int32_t level);
  std::string conditionAt(const NodePtr& node, int32_t level);
  std::string literalText(const NodePtr& node);
  std::string referenceText(const NodePtr& node);
  std::string constantNameText(const NodePtr& node);
  std::string localName(const NodePtr& node);
  // The name a loop or function variable of the statement has in the
  // script: its own, unless Python or the script takes it; then a free one,
  // the same for the whole statement.
  std::string localScriptName(std::string_view name);
  // Every name the statement being translated writes (index names above all).
  const std::unordered_set<std::string>& namesInStatement();
  // The set of a declaration: the set text, or a filtered list when the
  // index set has a condition.
  static std::string declarationSet(const PyomoIndexSet& index);
  static const PyomoIndexSet& requirePlainNames(const PyomoIndexSet& index);

  // The name the statement declares, as the script calls it.
  std::string declaredName(const NodePtr& code);
  std::string nextAnonymousName();
  // A name for the model's `name` that no component of the script has and
  // that Python and Pyomo leave free.
  std::string freeScriptName(const std::string& name) const;

  // The entries' dictionary, or their keyedData over `members` where the
  // keys need it (`members` null: no index set to put them under).
  std::string genParamInit(const NodePtr& node, const PyomoIndexSet* members);
  void genParamData(const std::vector<NodePtr>& entries, PyomoPairs& pairs);
  std::pair<std::string, std::string> genEntry(const NodePtr& node, bool setValue);
  std::string keyText(const NodePtr& tuple);
  PyomoTable collectTable(const NodePtr& matrix);
  void collectTableLines(const NodePtr& node, PyomoTable& table);

  // Where a constraint's rows are added: the component and the names of
  // the loops around them.
  struct RowPlace {
    std::string component;
    std::vector<std::string> loopNames;
  };
  std::string genBound(const NodePtr& node);
  std::string genConstraintList(const NodePtr& node, size_t depth, const RowPlace& place);
  std::string genForLoop(const NodePtr& node, size_t depth, const RowPlace& place);
  std::string genConstraint(const NodePtr& node, size_t depth, const RowPlace& place);
  std::string genRange(const NodePtr& node);

  ModelCounts modelCounts() const;
  // The line the statement being translated begins on.
  int32_t statementLine() const;
  // Start and finish the record of what the statement being translated changes.
  void openEdit();
  void closeEdit();
  void addLocalName(const std::string& name);
  // Appends the statement's text; the script then defines its component.
  void appendStatement(const std::string& text);
  void recordAssignment(const NodePtr& assign);
  void bindAssigned(const std::string& name, AssignedValue value);
  // The value of an assignment as it stands in place of the name: one
  // operand, parenthesised when looser than an atom.
  std::string assignedValueText(const NodePtr& value, int32_t roleCode);

  BaseParser* context_;
  std::vector<std::string> lines_;
  std::vector<std::string> varNames_;
  // Local index names met in the current statement, first meeting first.
  std::vector<std::string> localNames_;
  // The statement being translated, the names it writes (gathered when a
  // local name needs another) and its local names renamed for the script.
  NodePtr statementRoot_;
  std::optional<std::unordered_set<std::string>> statementNames_;
  std::unordered_map<std::string, std::string> localRenames_;
  std::vector<Untranslated> untranslated_;
  // The name of the statement being translated, in the model and in the script.
  std::string statementName_;
  std::string statementScriptName_;
  int64_t anonymousConstraints_ = 0;
  // The components that translated statements define: model name -> script name.
  std::unordered_map<std::string, std::string> componentNames_;
  std::unordered_set<std::string> usedScriptNames_;
  std::unordered_map<std::string, AssignedValue> assignedValues_;
  // What the statement being translated changes.
  Edit edit_;
};

}  // namespace core
