// Sorting by name in byte order (a name before its extensions), for walks
// over many records. Names are compared eight bytes at a time: each round
// sorts small (bytes, handle) pairs, by radix when there are many, with a
// pass only for the bytes that differ between names, and only the handles
// whose names agree in all bytes so far go on to the next eight, so names
// that share a long stem, as the names of one declaration do, cost little
// for it.
//
//   sortByName(handles.begin(), handles.end(),
//              [&](uint32_t h) { return std::string_view(name(h)); });
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "values/PagedArray.h"

namespace core {

namespace name_order {

// The handle's name's bytes [depth, depth + 8) as a big-endian number, the
// missing bytes 0, and how many of its bytes lie beyond depth (9 for more
// than eight). Equal keys of names that end within the window make the
// shorter name a prefix of the longer one.
struct Key {
  uint64_t bytes;
  uint32_t handle;
  uint32_t rest;
  friend bool operator<(const Key& a, const Key& b) {
    return a.bytes != b.bytes ? a.bytes < b.bytes : a.rest < b.rest;
  }
};

// Below this many keys a round sorts by comparison.
constexpr size_t kRadixThreshold = 256;

// Stable passes of counting sort of keys[0, count), least significant digit
// first: `rest`, then the bytes from the last one up. Only the digits that
// differ between some keys get a pass; the sorted keys end in `keys`.
inline void radixSort(PagedArray<Key>& keys, PagedArray<Key>& scratch, size_t count) {
  uint64_t bytesOr = 0;
  uint64_t bytesAnd = ~uint64_t{0};
  uint32_t restOr = 0;
  uint32_t restAnd = ~uint32_t{0};
  for (size_t i = 0; i < count; ++i) {
    bytesOr |= keys[i].bytes;
    bytesAnd &= keys[i].bytes;
    restOr |= keys[i].rest;
    restAnd &= keys[i].rest;
  }
  auto pass = [&](auto&& digit) {
    size_t counts[256] = {};
    for (size_t i = 0; i < count; ++i) ++counts[digit(keys[i])];
    size_t start = 0;
    for (size_t& c : counts) start += std::exchange(c, start);
    for (size_t i = 0; i < count; ++i) scratch[counts[digit(keys[i])]++] = keys[i];
    keys.swap(scratch);
  };
  if (restOr != restAnd) pass([](const Key& key) { return static_cast<size_t>(key.rest); });
  for (int shift = 0; shift < 64; shift += 8)
    if (((bytesOr ^ bytesAnd) >> shift) & 0xff)
      pass([shift](const Key& key) { return static_cast<size_t>((key.bytes >> shift) & 0xff); });
}

inline Key keyAt(std::string_view name, size_t depth, uint32_t handle) {
  uint64_t bytes = 0;
  const size_t rest = name.size() > depth ? name.size() - depth : 0;
  const size_t count = std::min<size_t>(rest, 8);
  for (size_t i = 0; i < count; ++i)
    bytes |= uint64_t{static_cast<unsigned char>(name[depth + i])} << (56 - 8 * i);
  return Key{bytes, handle, static_cast<uint32_t>(std::min<size_t>(rest, 9))};
}

}  // namespace name_order

template <typename Iterator, typename NameOf>
void sortByName(Iterator first, Iterator last, NameOf&& nameOf) {
  using name_order::Key;
  const auto total = static_cast<size_t>(last - first);
  // The keys of one round at a time, in pages that go back to the pool.
  PagedArray<Key> keys(total);
  PagedArray<Key> scratch;
  struct Range {
    size_t begin;
    size_t end;
    size_t depth;
  };
  std::vector<Range> pending{{0, total, 0}};
  while (!pending.empty()) {
    const Range range = pending.back();
    pending.pop_back();
    const size_t count = range.end - range.begin;
    for (size_t i = 0; i < count; ++i)
      keys[i] = name_order::keyAt(nameOf(first[range.begin + i]), range.depth,
                                  first[range.begin + i]);
    if (count < name_order::kRadixThreshold) {
      std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count));
    } else {
      if (scratch.size() < total) scratch = PagedArray<Key>(total);
      name_order::radixSort(keys, scratch, count);
    }
    for (size_t i = 0; i < count;) {
      size_t j = i + 1;
      while (j < count && keys[j].bytes == keys[i].bytes && keys[j].rest == keys[i].rest) ++j;
      for (size_t k = i; k < j; ++k) first[range.begin + k] = keys[k].handle;
      // Names that go on past the window and agree in it are ordered by what follows.
      if (j - i > 1 && keys[i].rest > 8) pending.push_back({range.begin + i, range.begin + j, range.depth + 8});
      i = j;
    }
  }
}

}  // namespace core
