// Chunk pools: one free list per chunk size and thread, blocks shared by all
// threads and kept until the process ends (the pages are in PagePool.cpp). A
// thread that ends hands its free chunks to the threads that come after it.
#include "values/ChunkPool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "values/AddressSanitizer.h"
#include "values/PoolBlocks.h"

namespace core::chunk_pool {

void preferHugePages(void* memory, size_t bytes) noexcept {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

#if defined(QARN_ADDRESS_SANITIZER)

void* take(size_t bytes) { return ::operator new(bytes); }
void give(void* chunk, size_t /*bytes*/) noexcept { ::operator delete(chunk); }

#else

using detail::Carving;
using detail::FreeChunk;
using detail::kClasses;
using detail::pools;

thread_local constinit detail::ThreadPools detail::pools;

namespace {

// What threads left when they ended: their free lists, whole, and the room
// left in their blocks, for the threads that need chunks later. Blocks span
// one 2 MiB huge page: millions of small objects then take a few hundred
// page faults instead of one per 4 KiB. They are kept until the process ends.
struct Depot {
  std::vector<FreeChunk*> lists[kClasses];
  std::vector<Carving> carvings;
};
std::mutex depotMutex;
Depot& depot() {
  static auto* held = new Depot();
  return *held;
}
// The number of lists in depot().lists[k], read without the lock so that
// carving a chunk need not take it.
std::atomic<size_t> listsWaiting[kClasses];

// Hands the thread's chunks to the depot as the thread ends. Should the
// depot find no memory to record them, they stay with the ended thread.
struct ThreadEnd {
  bool armed = false;
  ~ThreadEnd() {
    std::lock_guard<std::mutex> lock(depotMutex);
    try {
      for (size_t k = 0; k < kClasses; ++k) {
        if (!pools.free[k]) continue;
        depot().lists[k].push_back(pools.free[k]);
        pools.free[k] = nullptr;
        listsWaiting[k].fetch_add(1, std::memory_order_relaxed);
      }
      if (pools.carving.left >= kLargest) depot().carvings.push_back(pools.carving);
      pools.carving = {};
    } catch (const std::bad_alloc&) {
    }
  }
};
thread_local ThreadEnd threadEnd;

// A free list the depot holds for size class k, or nullptr.
FreeChunk* adoptList(size_t k) {
  if (listsWaiting[k].load(std::memory_order_relaxed) == 0) return nullptr;
  std::lock_guard<std::mutex> lock(depotMutex);
  std::vector<FreeChunk*>& lists = depot().lists[k];
  if (lists.empty()) return nullptr;
  FreeChunk* list = lists.back();
  lists.pop_back();
  listsWaiting[k].fetch_sub(1, std::memory_order_relaxed);
  return list;
}

// Room left by a thread that ended, else a new block.
Carving newCarving() {
  {
    std::lock_guard<std::mutex> lock(depotMutex);
    if (!depot().carvings.empty()) {
      const Carving carving = depot().carvings.back();
      depot().carvings.pop_back();
      return carving;
    }
  }
  return {static_cast<std::byte*>(mapBlock()), kBlockBytes};
}

}  // namespace

// Arms the thread's ThreadEnd: its first use registers it to run when the
// thread ends. Called whenever a free list of the thread is empty, so that
// taking from and giving to the free lists costs nothing more.
void detail::handBackAtThreadEnd(ThreadPools& pools) {
  if (pools.handedBackAtEnd) return;
  pools.handedBackAtEnd = true;
  threadEnd.armed = true;
}

void* detail::takeFresh(ThreadPools& pools, size_t k) {
  handBackAtThreadEnd(pools);
  if (FreeChunk* list = adoptList(k)) {
    pools.free[k] = list->next;
    return list;
  }
  const size_t size = (k + 1) * kGranule;
  if (pools.carving.left < size) pools.carving = newCarving();
  void* chunk = pools.carving.next;
  pools.carving.next += size;
  pools.carving.left -= size;
  return chunk;
}

#endif

}  // namespace core::chunk_pool
