// qarn::Exception: the error that the classes of namespace qarn throw. It
// carries a kind (a code and its name, such as 6 "TypeError") and an English
// message; what() gives the kind's name, ": " and the message, after a
// report of the file, line and source text when a statement failed.
//
//   try {
//     model.getVariable("nosuch");
//   } catch (const qarn::Exception& e) {
//     std::cerr << e.kindName() << '\n';   // TypeError
//     std::cerr << e.message() << '\n';    // symbol is null
//   }
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace qarn {

// The type information lives in libqarn and is exported from it, so a host
// catches the type across the library boundary.
class [[gnu::visibility("default")]] Exception : public std::exception {
 public:
  // `kind` is kept as given, also a code that names no kind.
  Exception(std::int32_t kind, std::string message);
  ~Exception() override;

  const char* what() const noexcept override { return text_.c_str(); }
  // The kind's code: 0 "NoError" to 42 "Warning".
  std::int32_t kind() const { return kind_; }
  // The kind's name; "UndefinedError" for a code outside 0 to 42.
  std::string_view kindName() const;
  const std::string& message() const { return message_; }

 protected:
  std::int32_t kind_;
  std::string message_;
  std::string text_;
};

}  // namespace qarn
