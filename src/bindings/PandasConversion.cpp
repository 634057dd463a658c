// create_dataframe: a pandas data frame into a new table, read through its
// attributes, the arrays behind them and the type texts of its values;
// neither pandas nor numpy is imported.
#include <pybind11/stl.h>
#include <qarn/DataFrame.h>
#include <qarn/InterruptWatch.h>
#include <qarn/QARN.h>

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bindings.h"
#include "FrameData.h"
#include "FrameIndex.h"
#include "PandasCells.h"
#include "ReleasedCall.h"

namespace qarnpy {

namespace {

using qarn::DataElem;

constexpr const char* kFrameTypeText = "<class 'pandas.core.frame.DataFrame'>";

// Lets Python act on a signal every few thousand rows of a conversion, which
// holds the interpreter lock: a Ctrl-C raises KeyboardInterrupt there.
class SignalPoll {
 public:
  void operator()() {
    if (--countdown_ != 0) return;
    countdown_ = kRows;
    checkSignals();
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

// Every index value is converted before any data value, so that a bad one
// is reported first wherever it stands.
void checkIndex(const FrameIndex& index, SignalPoll& pollSignals) {
  std::vector<DataElem> cells(index.width());
  for (std::size_t row = 0; row < index.rowCount(); ++row) {
    pollSignals();
    index.fill(row, cells);
  }
}

// Appends one row per index value: its index cells, then its data cells.
void addRows(qarn::DataFrame& table, const FrameIndex& index, const FrameData& data,
             std::size_t dataWidth, SignalPoll& pollSignals) {
  std::vector<DataElem> row(index.width() + dataWidth, DataElem(0.0));
  const std::span<DataElem> indexCells(row.data(), index.width());
  const std::span<DataElem> dataCells(row.data() + index.width(), dataWidth);
  for (std::size_t i = 0; i < index.rowCount(); ++i) {
    pollSignals();
    index.fill(i, indexCells);
    data.fill(i, dataCells);
    table.addRow(row);
  }
}

}  // namespace

DataElem dataCell(py::handle value) {
  DataElem cell;
  putDataValue(cell, value.ptr());
  return cell;
}

qarn::DataFrame create_dataframe(const py::object& frame) {
  qarn::DataFrame table;
  const std::string type = typeText(frame);
  if (type != kFrameTypeText)
    throw std::runtime_error("not support type " + type + " for DataFrame initialization");

  const FrameIndex index(frame.attr("index"));
  const FrameData data(frame.attr("values"));
  const auto dataWidth = frame.attr("columns").attr("size").cast<std::size_t>();

  SignalPoll pollSignals;
  checkIndex(index, pollSignals);
  table.setUseColumns(firstPositions(index.width() + dataWidth));
  table.setIndexColumns(firstPositions(index.width()));
  addRows(table, index, data, dataWidth, pollSignals);

  std::vector<std::string> headers;
  if (index.width() != 0) headers = index.names().cast<std::vector<std::string>>();
  for (std::string& label : frame.attr("columns").cast<std::vector<std::string>>())
    headers.push_back(std::move(label));
  table.setHeaders(headers);
  return table;
}

// The conversion and the freeing of the table are watched with the call
// itself: a Ctrl-C at any moment stops it before the model takes anything.
void setDataFromPandas(qarn::QARN& model, const py::object& frame) {
  const qarn::InterruptWatch watch;
  checkSignals();
  const qarn::DataFrame table = create_dataframe(frame);
  callReleased([&] { model.setData(table); });
}

}  // namespace qarnpy
