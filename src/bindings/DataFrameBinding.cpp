// The class DataFrame and the enumeration Encode: tables filled cell by
// cell, row by row, from CSV files or from pandas data frames.
#include <pybind11/stl.h>
#include <qarn/DataFrame.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Bindings.h"
#include "BoundClass.h"
#include "DataFrameDocs.h"
#include "LongText.h"
#include "ReleasedCall.h"

namespace qarnpy {

namespace {

using qarn::DataElem;
using qarn::DataFrame;

// Rows and columns arrive as 32-bit ints; a negative one widens to a
// position past every table and fails its range check.
std::size_t positionOf(int position) {
  // With a 64-bit size_t, -1 becomes 18446744073709551615.
  return static_cast<std::size_t>(static_cast<std::int64_t>(position));
}

// Adds one cell for each argument it can take: None as an empty text, a
// text, an int through 64 bits or a float. Other arguments add no cell.
DataFrame& addRowOfArgs(DataFrame& frame, const py::args& args) {
  // The cells are collected first and added in one call, so an argument whose conversion throws,
  // such as an int beyond 64 bits, leaves the table as it was.
  std::vector<DataElem> cells;
  cells.reserve(args.size());
  for (const py::handle arg : args) {
    // Python's bool is a subclass of int, so True passes PyLong_Check and adds 1.0. Ints are
    // stored as doubles and lose exactness beyond 2^53.
    if (arg.is_none())
      cells.emplace_back(std::string());
    else if (PyUnicode_Check(arg.ptr()))
      cells.emplace_back(arg.cast<std::string>());
    else if (PyLong_Check(arg.ptr()))
      cells.emplace_back(static_cast<double>(arg.cast<std::int64_t>()));
    else if (PyFloat_Check(arg.ptr()))
      cells.emplace_back(arg.cast<double>());
  }
  return frame.addRow(cells);
}

void bindEncode(py::module_& m) {
  // Registered with pybind11 directly and not through BoundClass, so using its values takes no
  // library turn.
  py::enum_<ENCODE>(m, "Encode", ENCODE_ENUM_DOC)
      .value("GBK", ENCODE::GBK, ENCODE_GBK_DOC)
      .value("UTF8", ENCODE::UTF8, ENCODE_UTF8_DOC);
}

// Used as a cast, this picks the const overload with that return type. Such a cast has the force
// of a C-style cast, so Value has to match the declared return type exactly; a mismatch on a
// function without overloads may still compile.
template <typename Value>
using Getter = Value (DataFrame::*)() const;
// Value is the full parameter type, so texts and vectors are named as const references. Python
// discards the DataFrame& that a property setter returns, so only C++ callers can chain these.
template <typename Value>
using Setter = DataFrame& (DataFrame::*)(Value);

}  // namespace

void bind_dataframe(py::module_& m) {
  // Has to run before the class is defined: the default ENCODE::UTF8 of readCSVAdvanced is
  // converted to a Python object during registration, which fails for a type pybind11 does not
  // know yet.
  bindEncode(m);

  using Columns = const std::vector<std::size_t>&;
  using Names = const std::vector<std::string>&;
  using Text = const std::string&;
  // pybind11 tries the constructors in order, so DataFrame() takes the empty one and a single
  // argument goes to create_dataframe. The list properties are converted by copy through
  // pybind11/stl.h: md.headers.append("x") changes a temporary list only, and a change takes
  // effect by assigning a whole list.
  BoundClass<DataFrame>(m, "DataFrame", DATAFRAME_CLASS_DOC)
      .def(py::init<>())
      .def(py::init(&create_dataframe), py::arg("dataframe"), DATAFRAME_INIT_OBJECT_DOC)
      .def(
          "__str__",
          [](const DataFrame& frame) {
            // Declared outside the lambda so that the text outlives callReleased; the Python
            // string is made from it only after that call has returned.
            std::string text;
            callReleased([&] { text = frame.toString(); });
            return interruptibleStr(text);
          },
          DATAFRAME_STR_DOC)
      .def_property_readonly(
          "shape",
          [](const DataFrame& frame) {
            // The pair reaches Python as a tuple, rows first: two rows of four cells give (2, 4).
            return std::make_pair(frame.getRowCount(), frame.getColumnCount());
          },
          DATAFRAME_SHAPE_DOC)
      .def(
          "getValue",
          [](const DataFrame& frame, int row, int col) {
            // pybind11 refuses an index that does not fit a 32-bit int with a TypeError before
            // this body runs.
            return frame.getValue(positionOf(row), positionOf(col));
          },
          py::arg("row"), py::arg("col"),
          R"doc(
    Gets the element at the specified position in the data table object.

    Args:
        row (int): Row position, from 0.
        col (int): Column position, from 0.

    Returns:
        int|float|str: The element; numbers read as float.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> md.getValue(0, 0)
    'Alice'
)doc")
      .def(
          "setValue",
          [](DataFrame& frame, int row, int col, const py::object& value) {
            // dataCell finishes before setValue is entered, so a value it cannot convert leaves
            // the old cell in place. Its rules differ from those of addRow, which sorts its
            // arguments itself.
            frame.setValue(positionOf(row), positionOf(col), dataCell(value));
          },
          py::arg("row"), py::arg("col"), py::arg("value"),
          R"doc(
    Sets the element at the specified position in the data table object.

    Args:
        row (int): Row position, from 0.
        col (int): Column position, from 0.
        value (int|float|str): The new element.

    Returns:
        None

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> md.setValue(0, 0, "Carla")
    >>> md.getValue(0, 0)
    'Carla'
)doc")
      .def("addRow", &addRowOfArgs,
           R"doc(
    Adds a row of data to the data table object.

    Args:
        *row: The values of the row, each an int, a float or a str; None adds an empty text.

    Returns:
        DataFrame: The data table object itself, for chained calls.

    >>> import qarnpy as qp
    >>> md = qp.DataFrame().addRow("Alice", 30, "F", 165).addRow("Bruno", 41, "M", 180)
    >>> md.headers = ["name", "age", "sex", "height"]
    >>> md.addRow("Dora", 25, "F", 170).shape
    (3, 4)
    >>> print(md)  # doctest: +NORMALIZE_WHITESPACE
    name  age sex height
    Alice 30 F 165
    Bruno 41 M 180
    Dora  25 F 170
)doc")
      .def_property("use_columns", Getter<std::vector<std::size_t>>(&DataFrame::getUseColumns),
                    Setter<Columns>(&DataFrame::setUseColumns), DATAFRAME_USE_COLUMNS_DOC)
      .def_property("index_columns", Getter<std::vector<std::size_t>>(&DataFrame::getIndexColumns),
                    Setter<Columns>(&DataFrame::setIndexColumns), DATAFRAME_INDEX_COLUMNS_DOC)
      .def_property("pattern", Getter<std::string>(&DataFrame::getPattern),
                    Setter<Text>(&DataFrame::setPattern), DATAFRAME_PATTERN_DOC)
      .def_property("delimiter", Getter<std::string>(&DataFrame::getDelimiter),
                    Setter<Text>(&DataFrame::setDelimiter), DATAFRAME_DELIMITER_DOC)
      .def_property("comment", Getter<std::string>(&DataFrame::getComment),
                    Setter<Text>(&DataFrame::setComment), DATAFRAME_COMMENT_DOC)
      .def_property("header", Getter<int>(&DataFrame::getHeader),
                    Setter<int>(&DataFrame::setHeader), DATAFRAME_HEADER_DOC)
      .def_property("headers", Getter<std::vector<std::string>>(&DataFrame::getHeaders),
                    Setter<Names>(&DataFrame::setHeaders), DATAFRAME_HEADERS_DOC)
      .def_property("index_name", Getter<std::string>(&DataFrame::getIndexColumnName),
                    Setter<Text>(&DataFrame::setIndexColumnName), DATAFRAME_INDEX_NAME_DOC)
      .def_property("data_names", Getter<std::vector<std::string>>(&DataFrame::getDataColumnNames),
                    Setter<Names>(&DataFrame::setDataColumnNames), DATAFRAME_DATA_NAMES_DOC)
      .def_property("skip", Getter<int>(&DataFrame::getSkip), Setter<int>(&DataFrame::setSkip),
                    DATAFRAME_SKIP_DOC)
      .def_property("encode", Getter<ENCODE>(&DataFrame::getEncode),
                    Setter<ENCODE>(&DataFrame::setEncode), DATAFRAME_ENCODE_DOC)
      .def(
          "readCSV",
          [](DataFrame& frame, Text path) -> DataFrame& {
            // The path is a std::string that pybind11 has already converted, so the lambda touches
            // no Python object.
            callReleased([&] { frame.readCSV(path); });
            return frame;
          },
          py::arg("filepath"), DATAFRAME_READ_CSV_DOC)
      .def(
          "readCSVAdvanced",
          [](DataFrame& frame, Text path, Text pattern, int header, int skip, Text delimiter,
             Text comment, ENCODE encode) -> DataFrame& {
            // Four of the seven arguments are texts and two are ints, so a swapped pair would
            // still compile; keep this order in step with the py::arg list below, which pairs
            // names and defaults by position.
            callReleased(
                [&] { frame.readCSV(path, pattern, header, skip, delimiter, comment, encode); });
            // The reference is to the table the method was called on, so pybind11 finds the Python
            // object already registered for it and returns that one, not a copy. This is what
            // makes chained calls act on one table.
            return frame;
          },
          py::arg("filepath"), py::arg("pattern") = "", py::arg("header") = -1,
           py::arg("skip") = 0, py::arg("delimiter") = ",", py::arg("comment") = "",
           py::arg("encode") = ENCODE::UTF8, DATAFRAME_READ_CSV_ADVANCED_DOC);
}

}  // namespace qarnpy
