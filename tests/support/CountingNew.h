#pragma once
// Counts the heap allocations of a test executable: include it in one file of the executable only,
// since it replaces the global operator new. The address sanitizer brings its own operator new, so
// there nothing is counted and MOWBALL_COUNT_ALLOCATIONS stays undefined.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

#ifndef __SANITIZE_ADDRESS__
#define MOWBALL_COUNT_ALLOCATIONS 1
// Kept out of line: inlined into code that allocates, g++ would take malloc and free for a mismatch
// with new and delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif
