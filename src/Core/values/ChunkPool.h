// core::ChunkAllocator: memory for the small objects made and released by
// the million while a model is built (monomials, terms, entries, tuples,
// elements). Chunks of one size come from large blocks and go back to a free
// list of the releasing thread, so taking and giving one costs a few
// instructions. Blocks are kept for the life of the process and serve again
// for later objects of the same size; the free chunks of a thread that ends
// serve the threads that need chunks later. Under AddressSanitizer every
// chunk is an allocation of its own, so that misuse is still reported.
//
//   auto term = makePooled<Term>();   // as std::make_shared<Term>()
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "values/AddressSanitizer.h"

namespace core {

namespace chunk_pool {

// Chunk sizes are multiples of 16 bytes up to kLargest; larger requests and
// arrays go to operator new.
inline constexpr size_t kGranule = 16;
inline constexpr size_t kLargest = 256;

#if defined(QARN_ADDRESS_SANITIZER)
void* take(size_t bytes);
void give(void* chunk, size_t bytes) noexcept;
#else
namespace detail {
inline constexpr size_t kClasses = kLargest / kGranule;
struct FreeChunk {
  FreeChunk* next;
};
// Room left in a block being cut into chunks.
struct Carving {
  std::byte* next = nullptr;
  size_t left = 0;
};
// Per thread: the free list of each size class and the block being carved.
struct ThreadPools {
  FreeChunk* free[kClasses] = {};
  Carving carving;
  bool handedBackAtEnd = false;  // see handBackAtThreadEnd()
};
// The library's own, reached by every caller of take and give without a
// call, and without the static TLS that a library loaded late may not get.
[[gnu::visibility("hidden")]] extern thread_local constinit ThreadPools pools;
inline size_t classOf(size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
// take() once the thread's free list of class k is empty. The callers hand
// down the thread's pools, which they found already: finding them is a call
// in a shared library.
void* takeFresh(ThreadPools& pools, size_t k);
// Has the thread's chunks go to the threads after it when it ends.
void handBackAtThreadEnd(ThreadPools& pools);
}  // namespace detail

inline void* take(size_t bytes) {
  detail::ThreadPools& pools = detail::pools;
  const size_t k = detail::classOf(bytes);
  if (detail::FreeChunk* chunk = pools.free[k]) [[likely]] {
    pools.free[k] = chunk->next;
    return chunk;
  }
  return detail::takeFresh(pools, k);
}

inline void give(void* chunk, size_t bytes) noexcept {
  detail::ThreadPools& pools = detail::pools;
  const size_t k = detail::classOf(bytes);
  auto* freed = static_cast<detail::FreeChunk*>(chunk);
  detail::FreeChunk* const rest = pools.free[k];
  freed->next = rest;
  pools.free[k] = freed;
  if (!rest && !pools.handedBackAtEnd) [[unlikely]]
    detail::handBackAtThreadEnd(pools);
}
#endif

// Pages of kPageBytes for the pools that hold a large model's records,
// entries and columns: carved from huge-page blocks of their own, shared by
// all threads. A block whose pages are all given back goes back to the
// system, but for a few kept to serve again. Their memory is left
// uninitialized.
inline constexpr size_t kPageBytes = size_t{64} << 10;
void* takePage();
void givePage(void* page) noexcept;

// Advises the kernel to back the whole huge pages inside the `bytes` from
// `memory` on with huge pages, as the pool's own blocks are: a large buffer
// filled from its start then costs a page fault for every 2 MiB instead of
// every 4 KiB. Only advice: where it is refused, nothing changes.
void preferHugePages(void* memory, size_t bytes) noexcept;

// Makes room in a vector for one more item ahead of taking what it will
// record (a page), so that the push_back cannot throw and lose it. The room
// grows geometrically: reserve(size() + 1) would copy the vector every time.
template <typename Vector>
void roomForOneMore(Vector& items) {
  if (items.size() == items.capacity()) items.reserve(2 * items.size() + 1);
}

}  // namespace chunk_pool

// An allocator of single objects of at most one page each (as the control
// block and object of std::allocate_shared), from chunk_pool's pages.
template <typename T>
class PageAllocator {
 public:
  using value_type = T;

  PageAllocator() = default;
  template <typename U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    static_assert(sizeof(T) <= chunk_pool::kPageBytes, "an object larger than a page");
    if (n != 1) throw std::bad_alloc();
    return static_cast<T*>(chunk_pool::takePage());
  }
  void deallocate(T* p, size_t) noexcept { chunk_pool::givePage(p); }

  template <typename U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
class ChunkAllocator {
 public:
  using value_type = T;

  ChunkAllocator() = default;
  template <typename U>
  ChunkAllocator(const ChunkAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n == 1 && sizeof(T) <= chunk_pool::kLargest && alignof(T) <= chunk_pool::kGranule)
      return static_cast<T*>(chunk_pool::take(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n == 1 && sizeof(T) <= chunk_pool::kLargest && alignof(T) <= chunk_pool::kGranule)
      chunk_pool::give(p, sizeof(T));
    else
      ::operator delete(p);
  }

  template <typename U>
  bool operator==(const ChunkAllocator<U>&) const noexcept {
    return true;
  }
};

// std::make_shared with the object and its reference count in one pooled chunk.
template <typename T, typename... Args>
std::shared_ptr<T> makePooled(Args&&... args) {
  return std::allocate_shared<T>(ChunkAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace core
