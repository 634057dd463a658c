// core::Define: a user define, a named expression with parameters. The scanner
// creates it, the grammar sets its kind, the definition statement its body.
#pragma once

#include <cstdint>
#include <string_view>

#include "Forward.h"

namespace core {

class Define {
 public:
  // Define kinds; they select the token the scanner returns for the name.
  static constexpr int32_t kPending = 0;
  static constexpr int32_t kConstant = 1;
  static constexpr int32_t kLogical = 2;
  static constexpr int32_t kSet = 3;
  static constexpr int32_t kVariable = 4;

  // `name` views a pooled text that outlives the define.
  Define(std::string_view name, int32_t kind) : name_(name), kind_(kind) {}
  Define(const Define&) = delete;
  Define& operator=(const Define&) = delete;

  std::string_view name() const { return name_; }
  int32_t kind() const { return kind_; }
  void setKind(int32_t kind) { kind_ = kind; }

  // Empty until the definition statement has run.
  TuplePtr& params() { return params_; }
  const TuplePtr& params() const { return params_; }
  NodePtr& body() { return body_; }
  const NodePtr& body() const { return body_; }
  void setParams(TuplePtr params) { params_ = std::move(params); }
  void setBody(NodePtr body) { body_ = std::move(body); }

 private:
  std::string_view name_;
  int32_t kind_;
  TuplePtr params_;
  NodePtr body_;
};

}  // namespace core
