// Replaces the global operator new and delete with ones that count every allocation made while
// countingAllocations is set. Linked only into the executables that count, one each.
#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

// Nothing here clears the flag or the count, so a measurement sets countedAllocations to zero
// first or takes the difference of two readings.
bool countingAllocations = false;
std::uint64_t countedAllocations = 0;

namespace {

void* Allocate(std::size_t size) noexcept {
  // Counted before the outcome is known, so a request that fails counts too.
  if (countingAllocations) ++countedAllocations;
  // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory, so an empty
  // request gets one byte.
  return std::malloc(size != 0 ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  if (countingAllocations) ++countedAllocations;
  const auto align = static_cast<std::size_t>(alignment);
#ifdef _WIN32
  return _aligned_malloc(size != 0 ? size : 1, align);  // Windows' C library has no aligned_alloc
#else
  // aligned_alloc wants a multiple of the alignment, hence the rounding up: 20 bytes at alignment
  // 16 become (20 + 15) / 16 * 16 = 32.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
#endif
}

// Must mirror AllocateAligned: memory from _aligned_malloc may not go to free, while that from
// aligned_alloc must.
void FreeAligned(void* memory) noexcept {
#ifdef _WIN32
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}

// Kept apart from the allocation so that the nothrow forms can share Allocate and hand its null
// straight back.
void* AllocateOrThrow(void* memory) {
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return AllocateOrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(size, alignment));
}
// The unaligned forms pair with malloc in Allocate; the aligned ones further down go through
// FreeAligned instead.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { FreeAligned(memory); }
