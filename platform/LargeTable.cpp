// Zeroed memory for large tables, mapped from the system.
#include "platform/LargeTable.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace qm {
namespace {

std::atomic<size_t> limit{SIZE_MAX};

}  // namespace

void SetLargeTableLimit(size_t bytes) { limit = bytes; }

void* MapZeroedTable(size_t bytes) {
  if (bytes == 0 || bytes > limit) return nullptr;
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  // Only a hint: without huge pages the table works the same, a little slower.
  madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void* MapHugePageBlock(size_t bytes) {
  if (bytes == 0) return nullptr;
  // Mapped one huge page longer, then trimmed to the boundary: the system
  // aligns only some mappings by itself.
  const size_t mapped = bytes + kHugePageBytes;
  void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  const auto begin = reinterpret_cast<uintptr_t>(block);
  const uintptr_t aligned = (begin + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
  if (aligned > begin) munmap(block, aligned - begin);
  const uintptr_t end = begin + mapped;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
#if defined(MADV_HUGEPAGE)
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void AdviseHugePages(void* data, size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = kHugePageBytes;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t to = (begin + bytes) & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void UnmapTable(void* block, size_t bytes) {
  if (block != nullptr) munmap(block, bytes);
}

}  // namespace qm
