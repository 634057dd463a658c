// chunk_pool's pages: what they hold stays theirs while others come and go,
// and the address space of pages given back goes back to the system but for
// the few blocks kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "values/AddressSanitizer.h"
#include "values/ChunkPool.h"
#include "values/PoolBlocks.h"

namespace core {
namespace {

using chunk_pool::kPageBytes;

TEST(PagePoolTest, APageKeepsWhatItHoldsWhileOthersComeAndGo) {
  std::vector<void*> pages;
  for (int k = 0; k < 200; ++k) {
    pages.push_back(chunk_pool::takePage());
    std::memset(pages.back(), k, kPageBytes);
  }
  for (size_t k = 0; k < pages.size(); k += 2) chunk_pool::givePage(pages[k]);
  std::vector<void*> more;
  for (int k = 0; k < 150; ++k) {
    more.push_back(chunk_pool::takePage());
    std::memset(more.back(), 0xff, kPageBytes);
  }
  for (size_t k = 1; k < pages.size(); k += 2) {
    const auto* bytes = static_cast<const unsigned char*>(pages[k]);
    ASSERT_EQ(bytes[0], k);
    ASSERT_EQ(bytes[kPageBytes - 1], k);
    chunk_pool::givePage(pages[k]);
  }
  for (void* page : more) chunk_pool::givePage(page);
}

#if !defined(QARN_ADDRESS_SANITIZER)
// The process's address space in bytes.
size_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST(PagePoolTest, PagesGivenBackLeaveTheAddressSpace) {
  constexpr size_t kBlocks = 40;
  const size_t before = addressSpace();
  std::vector<void*> pages;
  for (size_t k = 0; k < kBlocks * chunk_pool::kBlockBytes / kPageBytes; ++k)
    pages.push_back(chunk_pool::takePage());
  // Blocks kept from before serve first: four at most.
  EXPECT_GE(addressSpace(), before + (kBlocks - 4) * chunk_pool::kBlockBytes);
  for (void* page : pages) chunk_pool::givePage(page);
  // Four blocks are kept, and the list of pages took a little.
  EXPECT_LE(addressSpace(), before + 5 * chunk_pool::kBlockBytes);
}
#endif

}  // namespace
}  // namespace core
