#include "algebra/FormatNdArray.h"

#include <string_view>

namespace core {

namespace {

// The entries of an axis of length m that the layout shows.
std::vector<int64_t> shownEntries(int64_t m, bool truncate) {
  std::vector<int64_t> entries;
  if (truncate && m > kTruncatedAxisLength) {
    entries = {0, 1, 2, m - 3, m - 2, m - 1};
  } else {
    entries.reserve(static_cast<size_t>(m > 0 ? m : 0));
    for (int64_t i = 0; i < m; ++i) entries.push_back(i);
  }
  return entries;
}

// Walks the layout without recursion (the depth is the number of dimensions,
// which input controls). `emit` receives the punctuation, `cell` every shown
// index list.
template <typename Emit, typename Cell>
void walkLayout(const std::vector<int64_t>& dims, bool truncate, Emit&& emit, Cell&& cell) {
  const size_t rank = dims.size();
  IndexList index(rank, 0);
  if (rank == 0) {
    cell(index);
    return;
  }
  std::vector<std::vector<int64_t>> shown(rank);
  for (size_t d = 0; d < rank; ++d) shown[d] = shownEntries(dims[d], truncate);
  std::vector<size_t> position(rank, 0);

  enum class Step { Open, Visit, Finish };
  Step step = Step::Open;
  size_t depth = 0;
  while (true) {
    switch (step) {
      case Step::Open:  // start the axis at `depth`
        emit("[");
        position[depth] = 0;
        if (!shown[depth].empty()) {
          step = Step::Visit;
          break;
        }
        emit("]");
        if (depth == 0) return;
        --depth;
        step = Step::Finish;
        break;
      case Step::Visit:  // show entry position[depth] of the axis at `depth`
        index[depth] = shown[depth][position[depth]];
        if (depth + 1 < rank) {
          ++depth;
          step = Step::Open;
        } else {
          cell(index);
          step = Step::Finish;
        }
        break;
      case Step::Finish: {  // entry position[depth] is done
        const std::vector<int64_t>& entries = shown[depth];
        if (position[depth] + 1 < entries.size()) {
          // A blank between cells; a line break and an indent between rows.
          std::string separator(depth + 1 == rank ? 1 : depth + 2, ' ');
          if (depth + 1 != rank) separator[0] = '\n';
          emit(",");
          emit(separator);
          if (position[depth] == 2 && dims[depth] > kTruncatedAxisLength &&
              entries.size() < static_cast<size_t>(dims[depth])) {
            emit("...");
            emit(separator);
          }
          ++position[depth];
          step = Step::Visit;
          break;
        }
        emit("]");
        if (depth == 0) return;
        --depth;
        break;
      }
    }
  }
}

}  // namespace

void forEachShownIndex(const std::vector<int64_t>& dims, bool truncate,
                       const std::function<void(const IndexList&)>& visit) {
  walkLayout(dims, truncate, [](std::string_view) {}, visit);
}

std::string formatNdArray(const std::vector<int64_t>& dims, bool truncate,
                          const std::function<std::string(const IndexList&)>& cellText) {
  std::string out;
  walkLayout(
      dims, truncate, [&out](std::string_view text) { out += text; },
      [&out, &cellText](const IndexList& index) { out += cellText(index); });
  return out;
}

}  // namespace core
