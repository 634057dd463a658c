// The bracketed, optionally truncated text layout shared by term and numeric
// matrices: "[[1, 2, 3],\n [4, 5, 6]]".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {

using IndexList = std::vector<int64_t>;

// Axes longer than this show only their three first and three last entries
// when truncation is on.
inline constexpr int64_t kTruncatedAxisLength = 6;

// Calls `visit` with the index list of every cell the layout shows, in
// layout order (row-major over `dims`, skipping elided entries).
void forEachShownIndex(const std::vector<int64_t>& dims, bool truncate,
                       const std::function<void(const IndexList&)>& visit);

// Lays out the cells of a tensor of dimensions `dims`; `cellText` gives the
// text of the cell at an index list and is called once per shown cell, in
// the order of forEachShownIndex. A tensor without dimensions is its one cell.
std::string formatNdArray(const std::vector<int64_t>& dims, bool truncate,
                          const std::function<std::string(const IndexList&)>& cellText);

}  // namespace core
