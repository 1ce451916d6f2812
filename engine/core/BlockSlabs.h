#pragma once
// Blocks of a few fixed sizes cut from slabs: many small objects lie together and are recycled
// through free lists, not the heap.
// The owner calls OwnerGone when it goes; blocks still out keep the slabs alive. Single-threaded.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class BlockSlabs {
 public:
  static BlockSlabs* Create() { return new BlockSlabs; }
  BlockSlabs(const BlockSlabs&) = delete;
  BlockSlabs& operator=(const BlockSlabs&) = delete;

  /// A block of `size` bytes, aligned as far as its size allows, up to kAlignment bytes.
  void* Take(std::size_t size);
  /// Gives back a block `Take(size)` handed out.
  void Give(void* block, std::size_t size);
  /// The owner is gone: the slabs go with the last block given back.
  void OwnerGone();

  static constexpr std::size_t kAlignment = 16;

  /// An owner's hold on its slabs: calls OwnerGone when it goes.
  struct Release {
    void operator()(BlockSlabs* slabs) const { slabs->OwnerGone(); }
  };
  using Owned = std::unique_ptr<BlockSlabs, Release>;
  static Owned CreateOwned() { return Owned(Create()); }

 private:
  struct SlabFree {
    void operator()(std::byte* slab) const;
  };
  struct Bin {
    std::size_t size = 0;
    void* free = nullptr;  // a free block's first bytes hold the next free block
    std::vector<std::unique_ptr<std::byte[], SlabFree>> slabs;
  };
  BlockSlabs() = default;
  ~BlockSlabs() = default;
  Bin& BinOf(std::size_t size);
  std::vector<Bin> _bins;  // one per block size
  std::size_t _outstanding = 0;
  bool _ownerGone = false;
};

/// Allocates single objects that fit a block from BlockSlabs, anything else from the heap.
template <class T>
class SlabAllocator {
 public:
  using value_type = T;
  explicit SlabAllocator(BlockSlabs* slabs) : _slabs(slabs) {}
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
  BlockSlabs* Slabs() const { return _slabs; }
  template <class U>
  bool operator==(const SlabAllocator<U>& other) const { return _slabs == other.Slabs(); }

 private:
  // A free block holds the link to the next.
  static constexpr bool kFits = sizeof(T) >= sizeof(void*) && alignof(T) <= BlockSlabs::kAlignment;
  BlockSlabs* _slabs;
};

}  // namespace engine
