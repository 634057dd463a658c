// The read_csv module function: call arguments to reader options, then a new
// table read from the file.
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtins/CSVReader.h"
#include "builtins/ErrorReplacement.h"
#include "builtins/ModuleRegistry.h"
#include "frontend/HIRNode.h"
#include "values/Exception.h"

namespace core {

namespace {

// Turns the arguments of a read_csv call into settings of a new CSVReader, then has it read the
// file. Each argument is evaluated to text, and its key picks the setter and any conversion to a
// number or column list. The guard runs the same work and decides which failures reach the caller
// unchanged.
constexpr const char* kUsage =
    "read_csv(file, input=file, sep=',', delimiter=',', header=-1, skip=-1, comment='', "
    "use_col='0,1', keys='0', pattern='', encoding='utf-8')";

int32_t lineOption(const std::string& text) {
  try {
    // Text without a leading number and a value beyond int both throw a std::logic_error subclass,
    // so one handler covers them.
    return std::stoi(text);
  } catch (const std::logic_error&) {
    raise(ErrorKind::TypeError, "value should be integer, but you set to {}, will set to -1 no header",
          text);
  }
}

// A comma list of column numbers appended to `columns`; empty pieces are dropped.
void appendColumns(const std::string& key, const std::string& text, std::vector<size_t>& columns) {
  size_t start = 0;
  // With "0,2" the pieces start at 0 and 2; the last one takes the text's size as its comma, which
  // moves start to 4, past the size of 3, and ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(start, comma - start);
    start = comma + 1;
    if (piece.empty()) continue;
    // Stays -1 when std::stoi throws, so unreadable and negative pieces meet the same check below.
    int column = -1;
    try {
      column = std::stoi(piece);
    } catch (const std::logic_error&) {
    }
    if (column < 0) raise(ErrorKind::ValueError, "{} piece '{}' is not a column number", key, piece);
    columns.push_back(static_cast<size_t>(column));
  }
}

int32_t encodeOption(const std::string& text) {
  if (text == "gbk" || text == "GBK") return 0;
  if (text == "utf-8" || text == "UTF-8" || text == "utf8" || text == "UTF8") return 1;
  // An unknown encoding is no error: it warns and goes on with the code for UTF-8.
  std::cerr << "Warning: not supported encoding: " << text
            << ", try to use utf-8 as default. Supported encodings are GBK and UTF-8." << std::endl;
  return 1;
}

}  // namespace

std::any builtinReadCsv(HirList* arguments) {
  auto reader = std::make_shared<CSVReader>();
  bool positionalSeen = false;
  for (const std::shared_ptr<HIRNode>& argument : *arguments) {
    if (!argument || argument->kind() != HIRNode::kNameExpression)
      raise(ErrorKind::TypeError, "read_csv takes name = value arguments");
    const std::string key(static_cast<NameExpr&>(*argument).name());
    const std::string value = hirValueText(argument->evaluate());
    if (key == "p_#") {
      // Only the first positional argument names the file; later ones are still evaluated but
      // dropped. Since "input" sets the same name, whichever of the two comes last wins.
      if (!positionalSeen) reader->setFileName(value);
      positionalSeen = true;
    } else if (key == "input") {
      reader->setFileName(value);
    } else if (key == "sep" || key == "delimiter") {
      reader->setDelimiter(value);
    } else if (key == "header") {
      reader->setHeader(lineOption(value));
    } else if (key == "use_col") {
      appendColumns(key, value, reader->useColumns);
    } else if (key == "comment") {
      reader->setComment(value);
    } else if (key == "skip") {
      reader->setSkip(lineOption(value));
    } else if (key == "pattern") {
      reader->setPattern(value);
    } else if (key == "keys") {
      appendColumns(key, value, reader->indexColumns);
    } else if (key == "encoding") {
      reader->setEncode(encodeOption(value));
    } else {
      raise(ErrorKind::KeyError, "parameter key {} is wrong\n{}", key, kUsage);
    }
  }
  // Tested after the loop, so a wrong key or value raises even when no file is named.
  if (reader->fileName.empty()) return {};
  reader->readFile();
  return reader;
}

std::any builtinReadCsvGuard(HirList* arguments) {
  try {
    return builtinReadCsv(arguments);
  } catch (const ParserException&) {
    throw;
  } catch (...) {
    replaceHandledError(ErrorKind::IOReadError, "something wrong without message");
  }
}

}  // namespace core
