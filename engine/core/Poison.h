#pragma once
// Marks memory an allocator holds back as off limits under AddressSanitizer, so a read of a block after
// it was given back is reported like a read of a freed heap block. Without the sanitizer both are no-ops.
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ASAN 1
#endif

#ifdef ENGINE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

#ifdef ENGINE_ASAN
inline constexpr bool kPoisonsMemory = true;
inline void PoisonMemory(const void* at, std::size_t size) { __asan_poison_memory_region(at, size); }
inline void UnpoisonMemory(const void* at, std::size_t size) { __asan_unpoison_memory_region(at, size); }
inline bool IsPoisoned(const void* at) { return __asan_address_is_poisoned(at) != 0; }
#else
inline constexpr bool kPoisonsMemory = false;
inline void PoisonMemory(const void*, std::size_t) {}
inline void UnpoisonMemory(const void*, std::size_t) {}
inline bool IsPoisoned(const void*) { return false; }
#endif

}  // namespace engine
