// Statement sources of a model instance: reading model files (cut at their
// include lines) and running the sources in order.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include "builtins/InputFile.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "instance/PathFunctions.h"
#include "values/Ascii.h"
#include "values/ChunkPool.h"
#include "values/Exception.h"
#include "values/OutOfMemory.h"

namespace core {

namespace {

constexpr size_t kMaxIncludeDepth = 100;

// The file name of an include line ("include", optional white space, a quoted
// name at the very start of the line); empty when the line is no include line.
std::string includedName(const std::string& line) {
  constexpr std::string_view kKeyword = "include";
  if (line.compare(0, kKeyword.size(), kKeyword) != 0) return {};
  size_t at = kKeyword.size();
  while (at < line.size() && isAsciiSpace(line[at])) ++at;
  if (at == line.size() || line[at] != '"') return {};
  const size_t close = line.find('"', at + 1);
  if (close == std::string::npos || close == at + 1) return {};
  return line.substr(at + 1, close - at - 1);
}

// A NUL byte is no model text: the file is refused there, as the scanner
// refuses one in evaluated text, so nothing after it is silently lost.
void refuseNulByte(const std::string& path, const std::string& line, int32_t lineNumber) {
  const size_t nul = line.find('\0');
  if (nul == std::string::npos) return;
  raiseAtLine(ErrorKind::SyntaxError, "invalid character \\x00", path, line.substr(0, nul),
              lineNumber, nul, nul + 1);
}

// The text of a line without its line end.
std::string withoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The next line of a model file. A Ctrl-C while it is read stops the
// statement it belongs to, whose text is being read: the stop is located at
// that line.
bool readSourceLine(InputFile& file, const std::string& path, std::string& line) {
  try {
    return file.readLine(line, InputFile::EndAt::AnyLineEndOrNul);
  } catch (const Exception& error) {
    if (error.kind() != static_cast<int32_t>(ErrorKind::InterruptedError)) throw;
    const auto lineNumber =
        static_cast<int32_t>(std::min<int64_t>(file.linesRead() + 1, INT32_MAX));
    raiseAtLine(ErrorKind::InterruptedError, error.message(), path, std::string(), lineNumber, 0,
                0);
  }
}

// Takes the last name off a list of names when it goes out of scope.
struct PopOnExit {
  std::vector<std::string>& names;
  ~PopOnExit() { names.pop_back(); }
};

// `name` relative to the directory of `path`, unless it is absolute.
std::string resolveAgainst(const std::string& path, const std::string& name) {
  if (name.front() == '/') return name;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return name;
  return path.substr(0, slash) + '/' + name;
}

}  // namespace

StmtPtr ModelInstance::makeFileSource(int32_t kind, const std::string& name, std::string text,
                                      int32_t firstLine) const {
  text.shrink_to_fit();  // a source is kept as long as the model
  return std::make_shared<Stmt>(kind, name, std::move(text), firstLine);
}

void ModelInstance::eval(std::string text, const std::string& name, int32_t firstLine) {
  if (!text.empty())
    sources_.add(makeFileSource(Stmt::kSourceKind, name, std::move(text), firstLine));
  if (!sources_.hasPending()) raise(ErrorKind::Warning, "empty statements");
  // A statement may add sources and run them itself, so the queue is looked
  // at afresh on every round.
  while (StmtPtr source = sources_.takePending()) runSource(source);
  parser_.writePyomoOutput();
}

void ModelInstance::runSource(const StmtPtr& source) {
  const int32_t status = guardMemory([&] { return "while parsing " + source->name(); },
                                     [&] { return source->parse(parser_); });
  if (status != 0) raise(ErrorKind::ParseError, "parse error");
}

void ModelInstance::loadSource(const std::string& path) { loadSource(path, false); }

void ModelInstance::include(const std::string& path) { loadAndRun(path, true); }

void ModelInstance::loadAndRun(const std::string& path, bool byIncludeStatement,
                               const std::function<void()>& beforeRunning) {
  openFiles_.push_back(loadSource(path, byIncludeStatement));
  const PopOnExit closeFile{openFiles_};
  if (beforeRunning) beforeRunning();
  eval("");
}

std::string ModelInstance::loadSource(const std::string& path, bool byIncludeStatement) {
  // Model files are files only: a name beginning with '#' runs nothing.
  InputFile file(path, ".qrn");
  std::string canonical = canonicalPath(file.name());
  if (canonical == scriptFile_ ||
      std::find(openFiles_.begin(), openFiles_.end(), canonical) != openFiles_.end())
    raise(ErrorKind::RecursionError, "include cycle: {} includes itself", path);
  if (openFiles_.size() >= kMaxIncludeDepth)
    raise(ErrorKind::RecursionError, "includes nested too deeply at {}", path);
  openFiles_.push_back(canonical);
  const PopOnExit closeFile{openFiles_};

  const auto addSource = [&](std::string text, int32_t firstLine) {
    StmtPtr source = makeFileSource(Stmt::kSourceKind, path, std::move(text), firstLine);
    if (byIncludeStatement) source->setByIncludeStatement();
    sources_.add(std::move(source));
  };
  guardMemory([&] { return "while reading " + file.name(); }, [&] {
    // A file without includes is one source of its size: taken whole, it is
    // neither copied as it grows nor when it is kept.
    std::string pending;
    if (const int64_t size = file.plainSize(); size > 0) {
      pending.reserve(static_cast<size_t>(size));
      chunk_pool::preferHugePages(pending.data(), pending.capacity());
    }
    int32_t firstLine = 1;
    std::string line;
    while (readSourceLine(file, path, line)) {
      refuseNulByte(path, line, static_cast<int32_t>(file.linesRead() + 1));
      std::string included = includedName(line);
      if (included.empty()) {
        pending += line;
        continue;
      }
      if (!pending.empty()) addSource(std::move(pending), firstLine);
      pending.clear();
      const auto lineNumber = static_cast<int32_t>(file.linesRead());
      try {
        loadSource(resolveAgainst(path, included), byIncludeStatement);
      } catch (const ParserException&) {
        throw;
      } catch (const Exception& error) {
        // Placed at the include line, as errors of every other statement are.
        std::string text = withoutLineEnd(line);
        const size_t end = text.size();
        raiseAtLine(static_cast<ErrorKind>(error.kind()), error.message(), path, std::move(text),
                    lineNumber, 0, end);
      }
      firstLine = lineNumber + 1;
    }
    if (!pending.empty()) addSource(std::move(pending), firstLine);
  });
  return canonical;
}

}  // namespace core
