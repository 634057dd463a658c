// Statement sources of a model instance: reading model files (cut at their
// include lines) and running the sources in order.
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace core {

namespace {

constexpr size_t kPieceSize = 1024;
constexpr size_t kMaxIncludeDepth = 100;

// An open model file, plain or gzip (zlib reads plain files unchanged).
class ModelFile {
 public:
  explicit ModelFile(const std::string& path) {
    int error = 0;
    for (const std::string& candidate : {path, path + ".qrn"}) {
      file_ = open(candidate);
      if (file_) {
        name_ = candidate;
        return;
      }
      if (error == 0) error = errno;
    }
    raise(ErrorKind::IOReadError, "{}: {}", std::strerror(error ? error : ENOENT), path);
  }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;
  ~ModelFile() { gzclose(file_); }

  // The next piece: one line with its line end, or up to 1023 bytes of a
  // longer line; false at the end of the file.
  bool nextPiece(char (&buffer)[kPieceSize]) {
    if (gzgets(file_, buffer, static_cast<int>(kPieceSize))) return true;
    int status = Z_OK;
    const char* message = gzerror(file_, &status);
    if (status != Z_OK && status != Z_STREAM_END)
      raise(ErrorKind::IOReadError, "{}: {}", message, name_);
    return false;
  }

  // The file as opened, made absolute where possible (for cycle checks).
  std::string canonicalName() const {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(name_, error);
    return error ? name_ : canonical.string();
  }

 private:
  static gzFile open(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    return gzopen(path.c_str(), "rb");
  }

  gzFile file_ = nullptr;
  std::string name_;
};

// The file name of an include line ("include", blanks, a quoted name at the
// very start of the piece); empty when the piece is no include line.
std::string includedName(const char* piece) {
  char name[kPieceSize] = {0};
  if (std::sscanf(piece, "include \"%1023[^\"]\"", name) != 1) return {};
  return name;
}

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
  return std::make_shared<Stmt>(kind, name, std::move(text), firstLine);
}

void ModelInstance::eval(const std::string& text) {
  if (!text.empty()) sources_.push_back(makeFileSource(Stmt::kSourceKind, "<stdin>", text, 1));
  if (executedSources_ == sources_.size()) raise(ErrorKind::Warning, "empty statements");
  // A statement may add sources and run them itself, so both counts are
  // read afresh on every round.
  while (executedSources_ < sources_.size()) {
    StmtPtr source = sources_[executedSources_++];
    if (source->parse(parser_) != 0) raise(ErrorKind::ParseError, "parse error");
  }
  parser_.writePyomoOutput();
}

void ModelInstance::loadSource(const std::string& path) {
  ModelFile file(path);
  const std::string canonical = file.canonicalName();
  if (std::find(loadingFiles_.begin(), loadingFiles_.end(), canonical) != loadingFiles_.end())
    raise(ErrorKind::RecursionError, "include cycle: {} includes itself", path);
  if (loadingFiles_.size() >= kMaxIncludeDepth)
    raise(ErrorKind::RecursionError, "includes nested too deeply at {}", path);
  loadingFiles_.push_back(canonical);
  struct PopOnExit {
    std::vector<std::string>& files;
    ~PopOnExit() { files.pop_back(); }
  } popOnExit{loadingFiles_};

  std::string pending;
  int32_t firstLine = 1;
  int32_t linesRead = 0;
  bool atLineStart = true;
  char piece[kPieceSize];
  while (file.nextPiece(piece)) {
    // Only a whole line can be an include line; a long line arrives in pieces.
    std::string included = atLineStart ? includedName(piece) : std::string();
    const size_t length = std::strlen(piece);
    atLineStart = length > 0 && piece[length - 1] == '\n';
    if (atLineStart) ++linesRead;
    if (included.empty()) {
      pending.append(piece, length);
      continue;
    }
    if (!pending.empty())
      sources_.push_back(makeFileSource(Stmt::kSourceKind, path, std::move(pending), firstLine));
    pending.clear();
    loadSource(resolveAgainst(path, included));
    firstLine = linesRead + 1;
  }
  if (!pending.empty())
    sources_.push_back(makeFileSource(Stmt::kSourceKind, path, std::move(pending), firstLine));
}

}  // namespace core
