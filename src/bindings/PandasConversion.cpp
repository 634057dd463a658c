// create_dataframe: a pandas data frame into a new table, read through its
// attributes and the type texts of its values; neither pandas nor numpy is
// imported.
#include <pybind11/stl.h>
#include <qarn/DataFrame.h>
#include <qarn/QARN.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bindings.h"
#include "ReleasedCall.h"

namespace qarnpy {

namespace {

using qarn::DataElem;
using Row = std::vector<DataElem>;

constexpr const char* kFrameTypeText = "<class 'pandas.core.frame.DataFrame'>";
constexpr const char* kNumpyInt64TypeText = "<class 'numpy.int64'>";

std::string typeText(py::handle value) { return py::str(value.get_type()).cast<std::string>(); }

double numberThrough32Bits(py::handle value) {
  return static_cast<double>(value.cast<std::int32_t>());
}

// A cell of an index tuple: a text, an int or a float.
DataElem tupleItemCell(py::handle item) {
  if (PyUnicode_Check(item.ptr())) return item.cast<std::string>();
  if (PyLong_Check(item.ptr())) return numberThrough32Bits(item);
  if (PyFloat_Check(item.ptr())) return item.cast<double>();
  throw std::runtime_error("not support type in index");
}

// The cell of a single-level index value; numpy's 64-bit ints pass too.
DataElem indexValueCell(py::handle value) {
  if (PyUnicode_Check(value.ptr())) return value.cast<std::string>();
  if (PyLong_Check(value.ptr())) return numberThrough32Bits(value);
  if (PyFloat_Check(value.ptr())) return value.cast<double>();
  const std::string type = typeText(value);
  if (type == kNumpyInt64TypeText)
    return numberThrough32Bits(py::int_(py::reinterpret_borrow<py::object>(value)));
  // The message ends in "index95", as callers have always matched it.
  throw std::runtime_error("not support type " + type + " in index95");
}

// Writes `cell` at `column` of `row`; a frame whose values do not fit its
// own shape writes nothing outside the row.
void put(Row& row, std::size_t column, DataElem cell) {
  if (column < row.size()) row[column] = std::move(cell);
}

void fillIndexCells(Row& row, py::handle value) {
  if (PyTuple_Check(value.ptr())) {
    std::size_t column = 0;
    for (const py::handle item : py::reinterpret_borrow<py::tuple>(value))
      put(row, column++, tupleItemCell(item));
  } else {
    put(row, 0, indexValueCell(value));
  }
}

// Lets Python act on a signal every few thousand rows of a conversion, which
// holds the interpreter lock: a Ctrl-C raises KeyboardInterrupt there.
class SignalPoll {
 public:
  void operator()() {
    if (--countdown_ != 0) return;
    countdown_ = kRows;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }

 private:
  static constexpr int kRows = 4096;
  int countdown_ = kRows;
};

std::vector<std::size_t> firstPositions(std::size_t count) {
  std::vector<std::size_t> positions(count);
  for (std::size_t i = 0; i < count; ++i) positions[i] = i;
  return positions;
}

}  // namespace

DataElem dataCell(py::handle value) {
  if (PyUnicode_Check(value.ptr())) return value.cast<std::string>();
  if (PyLong_Check(value.ptr())) return numberThrough32Bits(value);
  return value.cast<double>();
}

qarn::DataFrame create_dataframe(const py::object& frame) {
  qarn::DataFrame table;
  const std::string type = typeText(frame);
  if (type != kFrameTypeText)
    throw std::runtime_error("not support type " + type + " for DataFrame initialization");

  const py::object index = frame.attr("index");
  const py::list indexNames(index.attr("names"));
  const py::list indexValues(index.attr("values"));
  const py::list dataRows(frame.attr("values"));
  const auto dataWidth = frame.attr("columns").attr("size").cast<std::size_t>();
  const std::size_t rowCount = indexValues.size();
  // An unnamed single-level index (pandas' row numbers) adds no column.
  const bool unnamedIndex = indexNames.size() == 1 && indexNames[0].is_none();
  const std::size_t indexWidth = unnamedIndex ? 0 : indexNames.size();

  std::vector<Row> rows(rowCount, Row(indexWidth + dataWidth, DataElem(0.0)));
  SignalPoll pollSignals;
  for (std::size_t i = 0; i < rowCount; ++i) {
    pollSignals();
    fillIndexCells(rows[i], indexValues[i]);
  }
  for (std::size_t i = 0; i < dataRows.size() && i < rowCount; ++i) {
    pollSignals();
    const py::tuple values(dataRows[i]);
    std::size_t column = indexWidth;
    for (const py::handle value : values) put(rows[i], column++, dataCell(value));
  }

  table.setUseColumns(firstPositions(indexWidth + dataWidth));
  table.setIndexColumns(firstPositions(indexWidth));
  for (const Row& row : rows) {
    pollSignals();
    table.addRow(row);
  }

  std::vector<std::string> headers;
  if (indexWidth != 0) headers = indexNames.cast<std::vector<std::string>>();
  for (std::string& label : frame.attr("columns").cast<std::vector<std::string>>())
    headers.push_back(std::move(label));
  table.setHeaders(headers);
  return table;
}

void setDataFromPandas(qarn::QARN& model, const py::object& frame) {
  const qarn::DataFrame table = create_dataframe(frame);
  callReleased([&] { model.setData(table); });
}

}  // namespace qarnpy
