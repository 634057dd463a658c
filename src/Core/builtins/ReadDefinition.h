// core::RDef, the definition a read expression evaluates to (file, template
// and options), and core::RPar, one option applied to it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace core {

enum class RParType : int32_t { Skip = 1, Use = 2, Comment = 3, Match = 4 };

// One option of a read expression: skip and use carry a count, comment and
// match a text.
class RPar {
 public:
  RPar(RParType type, int32_t count) : type_(type), value_(count) {}
  RPar(RParType type, std::string text) : type_(type), value_(std::move(text)) {}

  RParType type() const { return type_; }
  const std::variant<int32_t, std::string>& value() const { return value_; }

 private:
  RParType type_;
  std::variant<int32_t, std::string> value_;
};

class RDef {
 public:
  RDef(std::string fileName, std::string templateText)
      : fileName_(std::move(fileName)), templateText_(std::move(templateText)) {}

  int32_t skip() const { return skip_; }
  // -1: no limit.
  int32_t use() const { return use_; }
  const std::string& comment() const { return comment_; }
  const std::string& match() const { return match_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& templateText() const { return templateText_; }

  // Replaces the field the option names; an option whose value is of the
  // wrong alternative raises std::bad_variant_access.
  void apply(const RPar& option);

 private:
  int32_t skip_ = 0;
  int32_t use_ = -1;
  std::string comment_;
  std::string match_;
  std::string fileName_;
  std::string templateText_;
};

}  // namespace core
