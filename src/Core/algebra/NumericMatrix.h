// core::NumericMatrix: a dense tensor of numbers, row-major, with a
// transposed flag under which its shape and indices read reversed.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"

namespace core {

class NumericMatrix : public std::enable_shared_from_this<NumericMatrix> {
 public:
  // `dims` as the stored shape, not transposed, as many zeros as the shape
  // has cells (Shape::cellCount: OverflowError, ValueError).
  explicit NumericMatrix(std::vector<int64_t> dims);
  // The same from any range of integer sizes (a Shape, unsigned counts...);
  // a size beyond the 64-bit signed range raises OverflowError.
  template <std::ranges::input_range R>
    requires std::integral<std::ranges::range_value_t<R>>
  explicit NumericMatrix(const R& dims) : NumericMatrix(toDims(dims)) {}
  // From a nested list literal: its shape and its leaves in order, each of
  // which must be a number element (std::bad_variant_access otherwise).
  explicit NumericMatrix(const ListPtr& list);

  bool transposed() const { return transposed_; }
  void setTransposed(bool transposed) { transposed_ = transposed; }
  // The shape as seen: the stored shape, reversed when transposed.
  std::vector<int64_t> shape() const;
  const std::vector<int64_t>& storedShape() const { return shape_; }
  const std::shared_ptr<std::vector<double>>& dataPtr() const { return data_; }
  std::vector<double>& data() { return *data_; }
  const std::vector<double>& data() const { return *data_; }

  // Row-major position of an index list over the stored shape, the list read
  // in reverse when transposed; none when the index count differs from the
  // number of dimensions or an index lies outside its dimension.
  std::optional<int64_t> offsetOf(const std::vector<int64_t>& index) const;
  // The element at an index list; a quiet NaN where offsetOf finds nothing.
  double at(const std::vector<int64_t>& index) const;
  // data[i]; std::out_of_range outside.
  double atFlat(int64_t i) const;

  // Appends the values of suffix "shape", "row" or "col" and answers true;
  // any other name appends nothing and answers false. A missing dimension
  // raises std::out_of_range, a matrix not owned by a shared pointer
  // std::bad_weak_ptr.
  bool suffix(std::string_view name, std::vector<double>& out) const;

  // Bracketed text; past 1000 elements only the ends of long axes are shown.
  std::string toString() const;

 private:
  template <std::ranges::input_range R>
  static std::vector<int64_t> toDims(const R& dims) {
    std::vector<int64_t> result;
    for (auto d : dims) result.push_back(checkedSize(d));
    return result;
  }
  template <std::integral T>
  static int64_t checkedSize(T size) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
      if (size > static_cast<T>(INT64_MAX)) sizeTooLarge();
    }
    return static_cast<int64_t>(size);
  }
  [[noreturn]] static void sizeTooLarge();

  bool transposed_ = false;
  std::vector<int64_t> shape_;
  std::shared_ptr<std::vector<double>> data_;
};

}  // namespace core
