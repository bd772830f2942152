// Blocks of a few sizes carved from large slabs, for records that a text holds by the million.
#pragma once

#include <cstddef>
#include <vector>

namespace qm {

// Every highlighted paragraph of a script gets a small record of its own,
// sized for its runs; taking them from slabs spares the allocator a call per
// paragraph and its bookkeeping per block. Blocks are kept to whole pointer
// sizes, and a block given back is reused for one of its size before the
// slab grows. The slabs are freed with the pool, or by Release once no block
// is in use.
//
// A pool that grows past a few slabs goes on in slabs of one huge page each
// (see MapHugePageBlock): a script of a million lines fills tens of
// megabytes of records at once, and a page fault per 4 KB cost a fresh
// process more than the highlighting that fills them. All sizes share the
// slabs, so no more than the last one stands partly empty.
//
// Under AddressSanitizer the blocks not in use are poisoned, so a record read
// after it was given back is reported as it would be with the allocator.
class TBlockPool {
 public:
  // Blocks of up to maxBlockSize bytes.
  explicit TBlockPool(size_t maxBlockSize, size_t slabBytes = size_t{256} << 10);
  ~TBlockPool();
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  // The size a block of `bytes` takes: at least a pointer's, which links a
  // given-back block.
  static size_t BlockSize(size_t bytes) { return bytes == 0 ? kUnit : (bytes + kUnit - 1) / kUnit * kUnit; }
  void* Take(size_t bytes);
  // Gives back a block taken for `bytes`.
  void Give(void* block, size_t bytes);
  // Frees every slab; no block taken before may be used after.
  void Release();
  // Bytes of all slabs.
  size_t BytesHeld() const { return bytesHeld_; }
  // Slabs taken from the allocator before the pool goes on in huge pages.
  static constexpr size_t kSmallSlabs = 8;

 private:
  static constexpr size_t kUnit = sizeof(void*);
  struct Slab {
    std::byte* Data;
    size_t Bytes;
    bool Mapped;  // a huge-page block, else the allocator's
  };
  void AddSlab();
  static void FreeSlab(const Slab& slab);

  size_t maxBlockSize_;
  size_t slabBytes_;
  std::vector<Slab> slabs_;
  size_t bytesHeld_ = 0;
  size_t usedInLast_ = 0;  // bytes
  // Given-back blocks by size in units, linked through their first word.
  std::vector<void*> free_;
};

}  // namespace qm
