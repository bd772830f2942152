// Zeroed memory for large tables that are read at random, and huge pages for large buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace qm {

// A block of `bytes` zero bytes, or null when the system has none. The pages
// are mapped as they are first touched, so a large table whose slots are used
// sparsely costs only what it uses; on Linux it asks for huge pages, so that
// reading the table at random does not miss the address cache on nearly every
// read.
void* MapZeroedTable(size_t bytes);
void UnmapTable(void* block, size_t bytes);

// A block of `bytes` zero bytes that begins on a huge-page boundary and asks
// for huge pages, or null when the system has none; given back with
// UnmapTable. For memory that is filled soon and whole: on a virtual machine
// a page fault per 4 KB can cost more than writing the page. `bytes` is best
// a multiple of kHugePageBytes.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;
void* MapHugePageBlock(size_t bytes);

// Tables larger than `bytes` are refused as if the system had no memory for
// them (for tests of what runs without a table); SIZE_MAX lifts the limit.
void SetLargeTableLimit(size_t bytes);

// The allocator of a std::vector that may grow to megabytes: blocks of at
// least two huge pages come from MapHugePageBlock, the rest from new. A
// vector that doubles its way to a slot per paragraph of a large script
// otherwise writes each fresh 4 KB page once more with every doubling.
template <typename T>
struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <typename U>
  THugePageAllocator(const THugePageAllocator<U>&) {}

  static constexpr bool Mapped(size_t n) { return n * sizeof(T) >= 2 * kHugePageBytes; }
  static constexpr size_t MappedBytes(size_t n) { return (n * sizeof(T) + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (!Mapped(n)) return static_cast<T*>(::operator new(n * sizeof(T)));
    void* block = MapHugePageBlock(MappedBytes(n));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, size_t n) {
    if (Mapped(n))
      UnmapTable(p, MappedBytes(n));
    else
      ::operator delete(p);
  }
  template <typename U>
  bool operator==(const THugePageAllocator<U>&) const {
    return true;
  }
};

// Asks for huge pages behind the part of [data, data + bytes) that whole huge
// pages cover, before the memory is first written. A freshly allocated
// buffer of tens of megabytes otherwise costs a page fault per 4 KB as it is
// filled, which on some machines takes longer than filling it.
void AdviseHugePages(void* data, size_t bytes);

}  // namespace qm
