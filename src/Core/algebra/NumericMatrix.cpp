/*
 * Stores a dense tensor of doubles as one row-major vector and reads it back by index list, by
 * flat position, by suffix or as text. Transposing moves no data: the stored shape stays as it is,
 * and shape(), offsetOf() and suffix() reverse the order of dimensions when the flag is set.
 * Element reads by index go through offsetOf(), the one place that maps a seen index to a storage
 * position. Text output takes two passes, one to measure the values and one to print them aligned.
 */
#include "algebra/NumericMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "algebra/FormatNdArray.h"
#include "algebra/Shape.h"
#include "values/AtSigned.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Numbers.h"

namespace core {

namespace {

// Matrices with more elements print truncated.
constexpr int64_t kFullTextElements = 1000;
// Wider integer parts switch the whole text to the "{:e}" form.
constexpr int64_t kMaxFixedWidth = 10;
constexpr int kDecimals = 5;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Characters of v before the decimal point, its sign included.
int64_t integerWidth(double v) {
  // Counts the characters of the printed word, so "inf" takes 3 and "-inf" takes 4.
  if (!std::isfinite(v)) return static_cast<int64_t>(fmt::format("{}", v).size());
  // Handled apart because the logarithm of a magnitude below 1 is negative, or infinite for 0;
  // -0.5 counts 2 for "-0".
  if (v > -10 && v < 10) return v < 0 ? 2 : 1;
  // For -250, log10 gives 2.39, cut to 2, plus 1 makes 3 digits, and the sign makes 4.
  int64_t width = static_cast<int64_t>(std::log10(std::fabs(v))) + 1;
  return v < 0 ? width + 1 : width;
}

}  // namespace

NumericMatrix::NumericMatrix(std::vector<int64_t> dims) : shape_(std::move(dims)) {
  int64_t cells = Shape(shape_).cellCount();
  data_ = std::make_shared<std::vector<double>>(static_cast<size_t>(cells), 0.0);
}

// The delegated constructor has already sized and zeroed the data, so the loop below fills exactly
// that many cells and ignores leaves beyond them.
NumericMatrix::NumericMatrix(const ListPtr& list) : NumericMatrix(list->shape()) {
  ListPtr leaves = list->flatten();
  std::vector<double>& data = *data_;
  // The shape follows the first nested lists only; a ragged list may hold
  // fewer numbers than its shape has cells.
  if (leaves->size() < data.size())
    raise(ErrorKind::ShapeError, "matrix literal holds {} values, its shape needs {}",
          leaves->size(), data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const ElemPtr& elem = std::get<ElemPtr>((*leaves)[i]);
    // A null element pointer is reported with the same exception std::get throws for a leaf of
    // another kind.
    if (!elem) throw std::bad_variant_access();
    data[i] = elem->asNumber();
  }
}

void NumericMatrix::sizeTooLarge() {
  raise(ErrorKind::OverflowError, "shape has too many cells to be represented");
}

std::vector<int64_t> NumericMatrix::shape() const {
  std::vector<int64_t> seen = shape_;
  if (transposed_) std::reverse(seen.begin(), seen.end());
  return seen;
}

std::optional<int64_t> NumericMatrix::offsetOf(const std::vector<int64_t>& index) const {
  const size_t rank = shape_.size();
  if (index.empty() || index.size() != rank) return std::nullopt;
  int64_t offset = 0;
  for (size_t d = 0; d < rank; ++d) {
    // With stored shape {2, 3} transposed, index {2, 1} is read as 1 then 2, giving 1 * 3 + 2 = 5.
    int64_t i = transposed_ ? index[rank - 1 - d] : index[d];
    if (i < 0 || i >= shape_[d]) return std::nullopt;
    offset = offset * shape_[d] + i;  // bounded by the cell count
  }
  // The vector can be resized through data() or dataPtr(), so the shape alone does not prove that
  // the position exists.
  if (offset >= static_cast<int64_t>(data_->size())) return std::nullopt;
  return offset;
}

double NumericMatrix::at(const std::vector<int64_t>& index) const {
  auto offset = offsetOf(index);
  return offset ? (*data_)[static_cast<size_t>(*offset)] : kNaN;
}

double NumericMatrix::atFlat(int64_t i) const {
  if (i < 0 || i >= static_cast<int64_t>(data_->size()))
    throw std::out_of_range("numeric matrix position out of range");
  return (*data_)[static_cast<size_t>(i)];
}

bool NumericMatrix::suffix(std::string_view name, std::vector<double>& out) const {
  enum class Known { Shape, Row, Col };
  static constexpr std::pair<std::string_view, Known> kSuffixes[] = {
      {"shape", Known::Shape}, {"row", Known::Row}, {"col", Known::Col}};
  auto found = std::find_if(std::begin(kSuffixes), std::end(kSuffixes),
                            [name](const auto& entry) { return entry.first == name; });
  if (found == std::end(kSuffixes)) return false;
  // Reached only for a known name, so an unknown one answers false even on an unshared matrix.
  auto self = shared_from_this();  // std::bad_weak_ptr when not shared
  switch (found->second) {
    case Known::Shape:
      for (int64_t d : self->shape()) out.push_back(static_cast<double>(d));
      break;
    case Known::Row:
      out.push_back(static_cast<double>(atSigned(shape_, transposed_ ? 1 : 0)));
      break;
    case Known::Col:
      out.push_back(static_cast<double>(atSigned(shape_, transposed_ ? 0 : 1)));
      break;
  }
  return true;
}

std::string NumericMatrix::toString() const {
  const std::vector<int64_t> seen = shape();
  const bool truncate = Shape(shape_).cellCount() > kFullTextElements;
  // A matrix without dimensions shows its one element.
  auto valueAt = [this](const IndexList& index) {
    // offsetOf() rejects an empty index list, so at() would give NaN here even when the element
    // exists.
    if (index.empty()) return data_->empty() ? kNaN : (*data_)[0];
    return at(index);
  };

  std::vector<double> measured;
  if (truncate)
    forEachShownIndex(seen, true, [&](const IndexList& index) { measured.push_back(valueAt(index)); });
  // When truncated, only the shown elements are measured, so a wide hidden value affects neither
  // padding nor precision.
  const std::vector<double>& values = truncate ? measured : *data_;

  int64_t width = 0;
  bool integral = true;
  for (double v : values) {
    width = std::max(width, integerWidth(v));
    if (integral && !exactInt64(v)) integral = false;
  }
  const int precision = integral ? 0 : kDecimals;
  const bool scientific = width > kMaxFixedWidth;

  return formatNdArray(seen, truncate, [&](const IndexList& index) {
    double v = valueAt(index);
    if (scientific) return fmt::format("{:e}", v);
    // Pads the integer part so decimal points line up: with 1.5 and -20 the width is 3, and 1.5
    // gets two spaces.
    std::string padding(static_cast<size_t>(std::max<int64_t>(0, width - integerWidth(v))), ' ');
    return padding + (v == 0 ? std::string("0") : fmt::format("{:.{}f}", v, precision));
  });
}

}  // namespace core
