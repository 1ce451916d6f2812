#pragma once
// The liveness tokens (Ref.h) of one object model's objects, cut from slabs instead of taking a heap
// block each: a scene of thousands of objects costs a slab per few hundred tokens, and the tokens of
// objects made together lie together. A token may outlive its LifeTokens (a Ref kept longer); the
// slabs go once both are gone. Not safe to share between threads (nothing in the engine is).
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class LifeTokens {
 public:
  LifeTokens();
  ~LifeTokens();
  LifeTokens(const LifeTokens&) = delete;
  LifeTokens& operator=(const LifeTokens&) = delete;

  /// A fresh token that reads true.
  std::shared_ptr<bool> Make();

  /// Blocks of one size each, handed out from slabs (internal; the tokens' allocator uses it).
  class Slabs;

 private:
  Slabs* _slabs;
};

class LifeTokens::Slabs {
 public:
  void* Take(std::size_t size);
  void Give(void* block, std::size_t size);
  /// The LifeTokens is gone: the slabs go with the last block given back.
  void OwnerGone();

 private:
  struct Bin {
    std::size_t size = 0;
    void* free = nullptr;  // a free block's first bytes hold the next free block
    std::vector<std::unique_ptr<std::byte[]>> slabs;
  };
  ~Slabs() = default;
  Bin& BinOf(std::size_t size);
  std::vector<Bin> _bins;  // one per block size: one in practice, a token's control block
  std::size_t _outstanding = 0;
  bool _ownerGone = false;
};

/// Allocates single objects that fit a slab block from Slabs, anything else from the heap.
template <class T>
class SlabAllocator {
 public:
  using value_type = T;
  explicit SlabAllocator(LifeTokens::Slabs* slabs) : _slabs(slabs) {}
  template <class U>
  SlabAllocator(const SlabAllocator<U>& other) : _slabs(other.Slabs()) {}

  T* allocate(std::size_t n) {
    if (n == 1 && kFits) return static_cast<T*>(_slabs->Take(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1 && kFits) _slabs->Give(p, sizeof(T));
    else std::allocator<T>().deallocate(p, n);
  }
  LifeTokens::Slabs* Slabs() const { return _slabs; }
  template <class U>
  bool operator==(const SlabAllocator<U>& other) const { return _slabs == other.Slabs(); }

 private:
  // A free block holds the link to the next; slabs come aligned as the heap aligns.
  static constexpr bool kFits = sizeof(T) >= sizeof(void*) && alignof(T) <= alignof(std::max_align_t);
  LifeTokens::Slabs* _slabs;
};

}  // namespace engine
