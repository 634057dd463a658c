// Fuzz target: the CSV reader on its own and the model instance's data
// hand-over from its table. The input is
//   line 1   the reader's settings, '|' between them:
//            encoding|header|skip|delimiter|comment|pattern|use columns|key columns
//            (encoding "gbk" converts from GBK, anything else reads UTF-8;
//            columns as comma lists; missing settings keep the defaults)
//   the rest the table
// The table read is rendered, then declared as index set I with parameters
// a and b, and as the one parameter m.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHarness.h"
#include "builtins/CSVReader.h"
#include "instance/ModelInstance.h"

namespace {

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    pieces.push_back(text.substr(start, end - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

int32_t lineSetting(const std::string& text) {
  int32_t value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::vector<size_t> columnsSetting(const std::string& text) {
  std::vector<size_t> columns;
  for (const std::string& piece : splitAt(text, ',')) {
    size_t value = 0;
    if (std::from_chars(piece.data(), piece.data() + piece.size(), value).ec == std::errc())
      columns.push_back(value);
  }
  return columns;
}

void configure(core::CSVReader& reader, const std::string& line) {
  const std::vector<std::string> settings = splitAt(line, '|');
  auto setting = [&](size_t i) { return i < settings.size() ? settings[i] : std::string(); };
  reader.setFileName("table.csv");
  reader.setEncode(setting(0) == "gbk" ? 0 : 1);
  if (settings.size() > 1) reader.setHeader(lineSetting(settings[1]));
  if (settings.size() > 2) reader.setSkip(lineSetting(settings[2]));
  if (settings.size() > 3) reader.setDelimiter(settings[3]);
  reader.setComment(setting(4));
  reader.setPattern(setting(5));
  reader.setUseColumns(columnsSetting(setting(6)));
  reader.setIndexColumns(columnsSetting(setting(7)));
}

void declare(const core::CSVReader& table, const std::string& setName,
             const std::vector<std::string>& names) {
  qarn_fuzz::tolerateCoreErrors([&] {
    core::ModelInstance model;
    model.setData(setName, names, table);
    model.display("");
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qarn_fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = qarn_fuzz::splitHead(qarn_fuzz::textOf(data, size), 1);
  if (!parts) return 0;
  qarn_fuzz::runInput([&] {
    core::CSVReader table;
    configure(table, (*parts)[0]);
    std::istringstream input((*parts)[1]);
    table.read(input);
    (void)table.toString();
    declare(table, "I", {"a", "b"});
    declare(table, "", {"m"});
  });
  return 0;
}
