// The slab pool: distinct blocks of several sizes across slabs, given-back blocks reused by size, everything freed on release.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

#include "editor/store/BlockPool.h"
#include "platform/LargeTable.h"

namespace qm {
namespace {

struct Taken {
  unsigned char* Block;
  size_t Size;
};

TEST(BlockPoolTest, BlocksOfEverySizeAreDistinctAlignedAndReusedBySize) {
  TBlockPool pool(40, 1024);  // sizes 8 … 40, slabs of 1 KB while the pool is small
  ASSERT_EQ(TBlockPool::BlockSize(20), 24u);
  ASSERT_EQ(TBlockPool::BlockSize(0), 8u);  // room for the link of a given-back block
  std::vector<Taken> blocks;
  for (int i = 0; i < 3000; ++i) {
    const size_t bytes = 8 + static_cast<size_t>(i % 5) * 8 - (i % 3);  // 5 … 40
    auto* b = static_cast<unsigned char*>(pool.Take(bytes));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(void*), 0u);
    std::memset(b, i & 0xFF, TBlockPool::BlockSize(bytes));
    blocks.push_back({b, TBlockPool::BlockSize(bytes)});
  }
  // No block overlaps another: each still holds its own pattern. The pool
  // went past its small slabs into huge-page ones.
  for (int i = 0; i < 3000; ++i)
    for (size_t k = 0; k < blocks[i].Size; ++k) ASSERT_EQ(blocks[i].Block[k], i & 0xFF) << i;
  const size_t held = pool.BytesHeld();
  EXPECT_EQ(held, TBlockPool::kSmallSlabs * 1024 + kHugePageBytes);

  // Given-back blocks serve their own size only, and before the slab grows.
  std::set<void*> given24;
  for (const Taken& t : blocks)
    if (t.Size == 24) {
      pool.Give(t.Block, 24);
      given24.insert(t.Block);
    }
  EXPECT_EQ(given24.count(pool.Take(32)), 0u);
  for (size_t i = 0; i < given24.size(); ++i) EXPECT_EQ(given24.count(pool.Take(17)), 1u);
  EXPECT_EQ(given24.count(pool.Take(24)), 0u);  // the free blocks are used up
  EXPECT_EQ(pool.BytesHeld(), held);

  EXPECT_THROW(pool.Take(41), std::length_error);
  pool.Release();
  EXPECT_EQ(pool.BytesHeld(), 0u);
  EXPECT_NE(pool.Take(40), nullptr);
}

}  // namespace
}  // namespace qm
