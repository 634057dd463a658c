// Every error the exported classes raise, as one table: the call, the type
// of the exception and, for core errors, the kind and the exact message.
#include <functional>
#include <stdexcept>

#include "ApiFixture.h"
#include "qarn/QARN.h"

namespace {

using core::ErrorKind;

// Names the handler in expectRaises that has to catch the exception.
enum class Raised { Core, OutOfRange, Runtime };

// One row of the table. Which fields count depends on type: a core error is checked by kind and
// message, a runtime error by message, and an out-of-range error by its type alone, since the
// standard library chooses that text.
struct ErrorCase {
  const char* what;
  // Must be copyable, because the initializer list that fills the table copies its cases into the
  // vector. The lambdas capture by reference, so a copy still acts on the test's own objects.
  std::function<void()> call;
  Raised type;
  ErrorKind kind;
  const char* message;
};

ErrorCase coreError(const char* what, std::function<void()> call, ErrorKind kind,
                    const char* message) {
  return {what, std::move(call), Raised::Core, kind, message};
}

// NoError and the empty message only fill the fields; expectRaises does not compare them for this
// type.
ErrorCase outOfRange(const char* what, std::function<void()> call) {
  return {what, std::move(call), Raised::OutOfRange, ErrorKind::NoError, ""};
}

ErrorCase runtimeError(const char* what, std::function<void()> call, const char* message) {
  return {what, std::move(call), Raised::Runtime, ErrorKind::NoError, message};
}

// A frame with these headers, index columns and one row of numbers.
qarn::DataFrame frameWith(const std::vector<std::string>& headers,
                          const std::vector<size_t>& indexColumns) {
  qarn::DataFrame frame;
  frame.setHeaders(headers).setIndexColumns(indexColumns);
  // One cell per header keeps the column count equal to the header count, so setData gets past its
  // size check and each case reaches the error it is about.
  frame.addRow(std::vector<qarn::DataElem>(headers.size(), 1.0));
  return frame;
}

// Runs one case and sorts the exception by type. The checks are non-fatal, so a wrong kind or
// message is reported and the table goes on. An exception that fits none of the handlers leaves
// this function and ends the test before the remaining cases run.
void expectRaises(const ErrorCase& c) {
  // Every case fails on the same few lines below, so the trace is what tells which one it was.
  SCOPED_TRACE(c.what);
  try {
    c.call();
    ADD_FAILURE() << "no exception";
  } catch (const core::Exception& e) {
    EXPECT_EQ(c.type, Raised::Core) << e.what();
    EXPECT_EQ(e.kind(), static_cast<int32_t>(c.kind)) << e.what();
    EXPECT_EQ(e.message(), c.message);
  } catch (const std::out_of_range& e) {
    EXPECT_EQ(c.type, Raised::OutOfRange) << e.what();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(c.type, Raised::Runtime) << e.what();
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

class ErrorsTest : public qarn_test::ApiHandlesTest {
 protected:
  // ApiModel uses neither w nor v, so symbolFor creates both symbols. With a name already in use
  // it would return the existing symbol and ignore the kind and set passed here.
  ErrorsTest() {
    // A variable symbol holding a number entry, and symbols whose entries
    // are of the wrong type for their handles.
    core::SymbolPtr odd = model_.symbolFor("w", core::SymbolKind::Var, model_.range(1));
    // Adding the number raises nothing; the mismatch only shows when a handle reaches the entry,
    // which the cases on w and v rely on.
    odd->addEntry(core::makeEntry(qarn_test::key({1}), 1.0));
    core::SymbolPtr oddObjective =
        model_.symbolFor("v", core::SymbolKind::Objective, model_.range(2));
    oddObjective->addEntry(core::makeEntry(qarn_test::key({1}), 1.0));
  }
};

TEST_F(ErrorsTest, EveryCallRaisesItsError) {
  const auto T = ErrorKind::TypeError;
  const auto V = ErrorKind::ValueError;
  const auto I = ErrorKind::IndexError;
  const auto N = ErrorKind::NotImplementedError;
  // These texts are compared exactly, so letter case and trailing blanks matter: get says "not
  // variable" where get_ptr says "not Variable".
  const char* kConsSuffix = "unsupported number suffix for constraint";
  const char* kVarSuffix = "unsupported number suffix for variable";

  qarn::Variable x = variable("x");
  qarn::Variable movedFrom = variable("x");
  // The move empties movedFrom on purpose, and the validator cases then use it. movedTo exists
  // only to take the record over.
  qarn::Variable movedTo = std::move(movedFrom);
  // row is the single instance d[1], while constraint("d") is the handle of the whole symbol with
  // its three entries. Many cases turn on this difference: an instance refuses access by position
  // or tuple, and the symbol refuses members that need a row, such as mstatus. Position 3 is the
  // first one past the symbol's entries.
  qarn::Constraint row = constraint("d").get(0);
  // Two cells, neither of them set: reading position 0 is a type error about an empty cell, while
  // positions -1 and 5 lie outside the tuple and raise out_of_range.
  qarn::Tuple two(2);
  // Separate from the fixture's model_ and never solved, which the display case at the end of the
  // table depends on. The setData cases share it too.
  qarn::QARN model;
  qarn::DataFrame narrow;
  // The headers alone fix the width at two columns, so the three-cell row in the table is refused
  // even though the frame has no rows yet.
  narrow.setHeaders({"a", "b"});
  qarn::DataFrame wider = frameWith({"i", "x"}, {0});
  wider.addRow({1.0, 2.0});
  // Has to come after the rows: they have already fixed the frame at two columns, so the third
  // header makes the counts differ, 3 against 2.
  wider.setHeaders({"i", "x", "y"});  // three headers over two columns

  // Building the table calls nothing; the lambdas run in order in the loop at the end. They refer
  // to the locals above, which therefore have to be declared before the table and keep their state
  // until the loop.
  const std::vector<ErrorCase> cases = {
      // construction and lookups
      coreError(
          "lookup of an unknown name", [&] { model.getVariable("nosuch"); }, T, "symbol is null"),
      coreError(
          "constraint lookup of a variable", [&] { constraint("x"); }, T,
          "symbol type not Constraint"),
      coreError(
          "objective lookup of a variable", [&] { objective("x"); }, T,
          "symbol type not Objective"),
      coreError(
          "variable lookup of a constraint", [&] { variable("_con"); }, T,
          "symbol type not variable"),
      coreError(
          "empty record", [] { qarn::Constraint(std::shared_ptr<core::Cons>()); }, T,
          "var is null"),
      coreError(
          "empty variable record", [] { qarn::Variable(std::shared_ptr<core::Var>()); }, T,
          "var is null"),
      // validators
      coreError(
          "moved-from handle", [&] { (void)movedFrom.numInstances(); }, V,
          "object points to empty entity"),
      coreError(
          "moved-from handle's name", [&] { (void)movedFrom.name(); }, V,
          "object points to empty entity"),
      coreError(
          "symbol check on an instance", [&] { row._check_sym_inner_valid(); }, V,
          "object must be a symbol entity"),
      coreError(
          "constraint member without a row", [&] { (void)constraint("d").mstatus(); }, V,
          "object must be a Constraint entity"),
      coreError(
          "objective member without a record", [&] { (void)objective("p").value(); }, V,
          "object must be a Objective entity"),
      coreError(
          "variable member without a record", [&] { (void)variable("y").value(); }, V,
          "object must be a variable entity"),
      // access by position and by tuple
      coreError(
          "position on an instance", [&] { row.get(0); }, I,
          "not an entity that can be accessed by index"),
      coreError(
          "heap position on an instance", [&] { row.get_ptr(0); }, I,
          "not an entity that can be accessed by index"),
      coreError(
          "tuple on an instance", [&] { row.get(qarn::Tuple(std::vector<int>{1})); }, I,
          "not an entity that can be accessed by tuple"),
      coreError(
          "tuple without an entry", [&] { constraint("d").get(qarn::Tuple(std::vector<int>{7})); },
          I, "tuple not found"),
      coreError(
          "entry of another type", [&] { variable("w").get(0); }, T, "symbol type not variable"),
      coreError(
          "entry of another type by tuple",
          [&] { variable("w").get(qarn::Tuple(std::vector<int>{1})); }, T,
          "symbol type not variable"),
      coreError(
          "heap entry of another type", [&] { variable("w").get_ptr(0); }, T,
          "symbol type not Variable"),
      coreError(
          "heap objective entry of another type", [&] { objective("v").get_ptr(0); }, T,
          "symbol type not Objective"),
      coreError(
          "iterating an instance", [&] { (void)*row.begin(); }, T, "symbol is null"),
      coreError(
          "fixing through a symbol with a number entry", [&] { variable("w").fix(); }, T,
          "symbol type not variable"),
      outOfRange("position past the entries", [&] { constraint("d").get(3); }),
      outOfRange("negative heap position", [&] { constraint("d").get_ptr(-1); }),
      // suffixes the records do not keep
      coreError(
          "dinit", [&] { (void)row.dinit(); }, N, kConsSuffix),
      coreError(
          "dinit0", [&] { (void)row.dinit0(); }, N, kConsSuffix),
      coreError(
          "ldual", [&] { (void)row.ldual(); }, N, kConsSuffix),
      coreError(
          "udual", [&] { (void)row.udual(); }, N, kConsSuffix),
      coreError(
          "lrc", [&] { (void)x.lrc(); }, N, kVarSuffix),
      coreError(
          "urc", [&] { (void)x.urc(); }, N, kVarSuffix),
      coreError(
          "rc", [&] { (void)x.rc(); }, N, kVarSuffix),
      coreError(
          "variable dual", [&] { (void)x.dual(); }, N, kVarSuffix),
      coreError(
          "defeqn", [&] { (void)x.defeqn(); }, N, kVarSuffix),
      coreError(
          "dual before a solution", [&] { (void)row.dual(); }, ErrorKind::RuntimeError,
          "dual value is not available"),
      // tuples
      outOfRange("tuple set past the end", [&] { two.set(5, 1); }),
      outOfRange("tuple get before the start", [&] { two.get(-1); }),
      coreError(
          "empty tuple cell", [&] { two.get(0); }, T, "the value of this index is empty"),
      // data frames and setData
      coreError(
          "row wider than the frame",
          [&] {
            narrow.addRow({1.0, 2.0, 3.0});
          },
          ErrorKind::IOReadError, "row size not match"),
      coreError(
          "missing CSV file", [&] { narrow.readCSV("/nonexistent/f.csv"); }, ErrorKind::IOReadError,
          "/nonexistent/f.csv open failed"),
      runtimeError(
          "headers and columns differ", [&] { model.setData(wider); },
          "headers size not equal to column count"),
      runtimeError(
          "index header empty",
          [&] {
            // The empty name belongs to column 0, the index column, so the error concerns the
            // index and not the value column x.
            model.setData(frameWith({"", "x"}, {0}));
          },
          "index column name unspecified"),
      runtimeError(
          "every header an index",
          [&] {
            // With both columns used as index, no column is left to carry values. A frame without
            // headers ends in the same message.
            model.setData(frameWith({"i", "j"}, {0, 1}));
          },
          "row column names unspecified"),
      runtimeError(
          "no headers", [&] { model.setData(qarn::DataFrame()); }, "row column names unspecified"),
      runtimeError(
          "index column past the headers",
          [&] {
            // Columns count from 0, so with two headers 2 is the first position without a name.
            model.setData(frameWith({"i", "x"}, {2}));
          },
          "index column 2 has no header"),
      runtimeError(
          "index column twice",
          [&] {
            // Three headers against two listed index columns still leave a value column, so this
            // is told apart from the case where every header is an index.
            model.setData(frameWith({"i", "x", "y"}, {0, 0}));
          },
          "index column 0 listed twice"),
      coreError(
          "builtin set name",
          [&] {
            // Column 0 is the index column, so its header is the name that clashes, here with the
            // built-in _con.
            model.setData(frameWith({"_con", "x"}, {0}));
          },
          ErrorKind::NameError, "name `_con` already in use"),
      coreError(
          "builtin parameter name",
          [&] {
            // Here the index name i is fine and the header of the value column clashes, so the
            // names of value columns are checked as well.
            model.setData(frameWith({"i", "_ncons"}, {0}));
          },
          ErrorKind::NameError, "name `_ncons` already in use"),
      coreError(
          "auxiliary variables' name",
          [&] {
            model.setData(frameWith({"i", "@@"}, {0}));
          },
          ErrorKind::NameError, "name `@@` already in use"),
      // the model class
      coreError(
          "option outside the table", [&] { model.setOption(static_cast<qarn::IntOption>(2), 1); },
          ErrorKind::AttributeError, "unrecognized parameter "),
      coreError(
          "solution listing before a solve", [&] { model.display(""); }, ErrorKind::RuntimeError,
          "solution is not available"),
  };
  // Stays a plain loop without fatal checks, so one run lists all the mismatches it meets.
  for (const ErrorCase& c : cases) expectRaises(c);
}

}  // namespace
