#pragma once
// Keeps the nodes of a node-based container (a map whose entries come and go) for reuse: a node given
// back is handed out again instead of going back to the heap, so the container allocates only while it
// grows. Arrays (a hash map's buckets) go to the heap as usual. One BlockRecycler serves one container
// and must outlive it; neither is safe to share between threads.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Poison.h"

namespace engine {

class BlockRecycler {
 public:
  BlockRecycler() = default;
  BlockRecycler(const BlockRecycler&) = delete;
  BlockRecycler& operator=(const BlockRecycler&) = delete;
  ~BlockRecycler() {
    for (Bin& bin : _bins)
      for (void* block : bin.all) {
        UnpoisonMemory(block, bin.size);
        ::operator delete(block);
      }
  }

  void* Take(std::size_t size) {
    Bin& bin = BinOf(size);
    if (!bin.free.empty()) {
      void* block = bin.free.back();
      bin.free.pop_back();
      UnpoisonMemory(block, size);
      return block;
    }
    void* block = ::operator new(size);
    bin.all.push_back(block);
    bin.free.reserve(bin.all.capacity());  // so giving back never allocates
    return block;
  }
  void Give(void* block, std::size_t size) {
    PoisonMemory(block, size);
    BinOf(size).free.push_back(block);
  }

 private:
  struct Bin {
    std::size_t size;
    std::vector<void*> all, free;
  };
  Bin& BinOf(std::size_t size) {
    for (Bin& bin : _bins)
      if (bin.size == size) return bin;
    return _bins.emplace_back(Bin{size, {}, {}});
  }
  std::vector<Bin> _bins;  // one per block size; a container uses one or two
};

template <class T>
class RecyclingAllocator {
 public:
  using value_type = T;
  explicit RecyclingAllocator(BlockRecycler& recycler) : _recycler(&recycler) {}
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>& other) : _recycler(other.Recycler()) {}

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(_recycler->Take(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1)
      _recycler->Give(p, sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }
  BlockRecycler* Recycler() const { return _recycler; }
  template <class U>
  bool operator==(const RecyclingAllocator<U>& other) const { return _recycler == other.Recycler(); }

 private:
  BlockRecycler* _recycler;
};

}  // namespace engine
