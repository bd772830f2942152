// Blocks mapped for huge pages: aligned, zeroed and whole; a vector that grows into them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/LargeTable.h"

namespace qm {
namespace {

TEST(LargeTableTest, HugePageBlocksAreAlignedZeroedAndWhole) {
  auto* block = static_cast<unsigned char*>(MapHugePageBlock(2 * kHugePageBytes));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePageBytes, 0u);
  for (size_t at = 0; at < 2 * kHugePageBytes; at += 4096) ASSERT_EQ(block[at], 0u);
  block[2 * kHugePageBytes - 1] = 1;  // the whole length is usable
  UnmapTable(block, 2 * kHugePageBytes);
}

// A vector grows from the allocator's blocks into mapped ones and back
// without losing an element.
TEST(LargeTableTest, AVectorGrowsAcrossHugePageBlocks) {
  std::vector<uint64_t, THugePageAllocator<uint64_t>> values;
  constexpr uint64_t kCount = 3 * kHugePageBytes / sizeof(uint64_t) + 5;
  for (uint64_t i = 0; i < kCount; ++i) values.push_back(i * 7);
  ASSERT_TRUE(THugePageAllocator<uint64_t>::Mapped(values.capacity()));
  for (uint64_t i = 0; i < kCount; ++i) ASSERT_EQ(values[i], i * 7);
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_FALSE(THugePageAllocator<uint64_t>::Mapped(values.capacity()));
  EXPECT_EQ(values.back(), 63u);
}

}  // namespace
}  // namespace qm
