// The slab pool of blocks by size.
#include "editor/store/BlockPool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/LargeTable.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Hands out fixed-size blocks, first from the free list for the rounded size, then from the unused
// tail of the last slab, adding a slab when that tail is too short. A block given back stores the
// link to the next free one in its own first bytes, so the lists need no memory per block. Callers
// must give a block back with a byte count that rounds to the same size. The macros mark idle
// memory for AddressSanitizer and otherwise do nothing.
#define QM_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define QM_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define QM_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define QM_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#endif
#endif
#ifndef QM_POISON
#define QM_POISON(at, size) ((void)(at), (void)(size))
#define QM_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace qm {

TBlockPool::TBlockPool(size_t maxBlockSize, size_t slabBytes)
    : maxBlockSize_(BlockSize(maxBlockSize)),
      slabBytes_(std::max(slabBytes, maxBlockSize_)),
      free_(maxBlockSize_ / kUnit + 1, nullptr) {}

TBlockPool::~TBlockPool() { Release(); }

void* TBlockPool::Take(size_t bytes) {
  const size_t size = BlockSize(bytes);
  if (size > maxBlockSize_) throw std::length_error("TBlockPool: block too large");
  // With 8-byte pointers, a request for 20 bytes takes 24 and uses list 3.
  void*& free = free_[size / kUnit];
  if (free != nullptr) {
    void* block = free;
    // The link lies inside the poisoned block, so access is restored before it is read.
    QM_UNPOISON(block, size);
    std::memcpy(&free, block, sizeof free);
    return block;
  }
  // The rest of a slab too short for the block stays unused.
  if (slabs_.empty() || usedInLast_ + size > slabs_.back().Bytes) AddSlab();
  std::byte* block = slabs_.back().Data + usedInLast_;
  usedInLast_ += size;
  QM_UNPOISON(block, size);
  return block;
}

void TBlockPool::AddSlab() {
  Slab slab{nullptr, slabBytes_, false};
  if (slabs_.size() >= kSmallSlabs && kHugePageBytes > slabBytes_) {
    slab.Data = static_cast<std::byte*>(MapHugePageBlock(kHugePageBytes));
    slab.Bytes = kHugePageBytes;
    slab.Mapped = slab.Data != nullptr;
  }
  // Without a huge page, whether not yet due or not obtained, the slab comes from the allocator at
  // the ordinary size.
  if (slab.Data == nullptr) {
    slab.Bytes = slabBytes_;
    slab.Data = static_cast<std::byte*>(::operator new(slab.Bytes));
  }
  try {
    slabs_.push_back(slab);
  } catch (...) {
    // The list does not own the slab yet, so a failed push must free it here.
    FreeSlab(slab);
    throw;
  }
  QM_POISON(slab.Data, slab.Bytes);
  bytesHeld_ += slab.Bytes;
  usedInLast_ = 0;
}

void TBlockPool::FreeSlab(const Slab& slab) {
  if (slab.Mapped)
    UnmapTable(slab.Data, slab.Bytes);
  else
    ::operator delete(slab.Data);
}

void TBlockPool::Give(void* block, size_t bytes) {
  const size_t size = BlockSize(bytes);
  void*& free = free_[size / kUnit];
  std::memcpy(block, &free, sizeof free);
  free = block;
  QM_POISON(block, size);
}

void TBlockPool::Release() {
  for (const Slab& slab : slabs_) {
    QM_UNPOISON(slab.Data, slab.Bytes);
    FreeSlab(slab);
  }
  slabs_.clear();
  bytesHeld_ = 0;
  usedInLast_ = 0;
  // The list heads point into the freed slabs, so they must be cleared before the pool is used
  // again.
  std::fill(free_.begin(), free_.end(), nullptr);
}

}  // namespace qm
