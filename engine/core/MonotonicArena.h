#pragma once
// Memory for data made and dropped in one go (the scene loader's view of a file): blocks are cut in
// order from large slabs, and nothing goes back until the arena does.
// Objects made with Make are never destroyed: they may own nothing outside the arena. Single-threaded.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Poison.h"

namespace engine {

class MonotonicArena {
 public:
  MonotonicArena() = default;
  MonotonicArena(const MonotonicArena&) = delete;
  MonotonicArena& operator=(const MonotonicArena&) = delete;

  /// `size` bytes aligned to `alignment` (a power of two no larger than alignof(std::max_align_t)).
  void* Take(std::size_t size, std::size_t alignment) {
    std::size_t at = (_used + alignment - 1) & ~(alignment - 1);
    if (_slabs.empty() || at + size > _slabSize) {
      // Slabs stay below the size the heap would map on its own, so a file loaded after another reuses them.
      _slabSize = std::max(kSlabSize, size);
      _slabs.emplace_back(new std::byte[_slabSize]);
      PoisonMemory(_slabs.back().get(), _slabSize);  // off limits until taken
      at = 0;
    }
    _used = at + size;
    UnpoisonMemory(_slabs.back().get() + at, size);
    return _slabs.back().get() + at;
  }

  /// Makes a T that lives as long as the arena (its destructor never runs).
  template <class T, class... Args>
  T* Make(Args&&... args) {
    return ::new (Take(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  /// A copy of `text` held by the arena.
  std::string_view Copy(std::string_view text) { return Join({text}); }

  /// The pieces one after another, held by the arena.
  std::string_view Join(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view p : pieces) size += p.size();
    if (size == 0) return {};
    char* out = static_cast<char*>(Take(size, 1));
    char* at = out;
    for (std::string_view p : pieces) {
      std::memcpy(at, p.data(), p.size());
      at += p.size();
    }
    return {out, size};
  }

 private:
  static constexpr std::size_t kSlabSize = 64 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> _slabs;
  std::size_t _slabSize = 0;
  std::size_t _used = 0;
};

/// Standard containers whose elements live in a MonotonicArena. Memory given back stays in the arena.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  explicit ArenaAllocator(MonotonicArena& arena) : _arena(&arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) : _arena(&other.Arena()) {}

  T* allocate(std::size_t n) { return static_cast<T*>(_arena->Take(n * sizeof(T), alignof(T))); }
  /// The memory stays in the arena, off limits (a list's storage left behind when it grows).
  void deallocate(T* p, std::size_t n) { PoisonMemory(p, n * sizeof(T)); }
  MonotonicArena& Arena() const { return *_arena; }
  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const { return _arena == &other.Arena(); }

 private:
  MonotonicArena* _arena;
};

template <class T>
using ArenaVector = std::vector<T, ArenaAllocator<T>>;

}  // namespace engine
