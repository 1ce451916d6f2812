#pragma once
// Asking the processor for memory a walk reads a few steps later. After a large load most objects
// have left the caches, and a walk that waits for each one's memory before asking for the next spends
// most of its time waiting. A prefetch reads nothing and changes nothing: it is safe on any address.
#include <cstddef>

namespace engine {

/// How many steps ahead every walk asks for its memory.
inline constexpr std::size_t kFetchAhead = 4;

inline void Prefetch(const void* at) { __builtin_prefetch(at); }

/// The first `lines` cache lines from `at`.
inline void PrefetchLines(const void* at, int lines) {
  const char* bytes = static_cast<const char*>(at);
  for (int i = 0; i < lines; ++i) __builtin_prefetch(bytes + 64 * i);
}

/// Visits steps 0 to n - 1 in order, fetching step i + kFetchAhead before it visits step i.
template <class Fetch, class Visit>
void WalkAhead(std::size_t n, Fetch&& fetch, Visit&& visit) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) fetch(i + kFetchAhead);
    visit(i);
  }
}

}  // namespace engine
