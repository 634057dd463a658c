// core::Stmt: one statement source (a piece of model text and where it came
// from), with the location the scanner moves on; and statement execution.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "Forward.h"
#include "frontend/Location.h"

namespace core {

class Stmt : public std::enable_shared_from_this<Stmt> {
 public:
  // The kind the model instance gives every source it makes.
  static constexpr int32_t kSourceKind = 11;

  Stmt(std::string name, std::string text, int32_t firstLine = 1)
      : Stmt(kSourceKind, std::move(name), std::move(text), firstLine) {}
  Stmt(int32_t kind, std::string name, std::string text, int32_t firstLine)
      : kind_(kind), name_(std::move(name)), text_(std::move(text)), firstLine_(firstLine) {
    resetLocation();
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  int32_t kind() const { return kind_; }
  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }
  int32_t firstLine() const { return firstLine_; }
  // A source an include statement brought in: the statement stands for it
  // in the model's source text.
  bool byIncludeStatement() const { return byIncludeStatement_; }
  void setByIncludeStatement() { byIncludeStatement_ = true; }
  Location& location() { return location_; }
  const Location& location() const { return location_; }
  // Back to the first line, column 1, with end equal to begin.
  void resetLocation() {
    location_.begin = Position{&name_, firstLine_, 1};
    location_.end = location_.begin;
  }

  // Parses the whole source with `parser`, running each statement as soon as
  // it is complete; the parser's result, 0 on success. The source must be
  // owned by a shared pointer (std::bad_weak_ptr otherwise).
  int32_t parse(BaseParser& parser);

  // Runs the code tree of one top-level statement, dumping it first when
  // `debug` is set. 38 for an empty tree, else 0; StmtError when the
  // statement leaves a value that is not void.
  static int32_t execute(const NodePtr& root, bool debug);

  // One listing line: name, kind name padded to 7, and the text in brackets.
  std::ostream& print(std::ostream& out) const;

  // "Unknown", "Set", "Param", ... "SOS" for 0..9, "Source" for source text.
  static std::string_view kindName(int32_t kind);

 private:
  int32_t kind_;
  std::string name_;
  std::string text_;
  int32_t firstLine_;
  bool byIncludeStatement_ = false;
  Location location_;
};

// Locates a source at one of its statements for as long as it lives, then
// gives the scanner its own place back.
class StatementPlace {
 public:
  StatementPlace(Stmt& source, const Location& statement)
      : source_(source), scanned_(source.location()) {
    source.location() = statement;
  }
  StatementPlace(const StatementPlace&) = delete;
  StatementPlace& operator=(const StatementPlace&) = delete;
  ~StatementPlace() { source_.location() = scanned_; }

 private:
  Stmt& source_;
  Location scanned_;
};

}  // namespace core
