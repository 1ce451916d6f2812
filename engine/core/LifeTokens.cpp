/*
 * Makes shared liveness flags whose memory comes from slabs of 256 blocks, with a free list per
 * block size. The count of blocks still out, together with the owner-gone flag, decides when the
 * slabs are freed, so a flag can outlive the LifeTokens that made it.
 */
#include "engine/core/LifeTokens.h"

#include <cstring>

namespace engine {

namespace {
constexpr std::size_t kBlocksPerSlab = 256;
}  // namespace

LifeTokens::Slabs::Bin& LifeTokens::Slabs::BinOf(std::size_t size) {
  for (Bin& bin : _bins)
    if (bin.size == size) return bin;
  Bin& bin = _bins.emplace_back();
  bin.size = size;
  return bin;
}

void* LifeTokens::Slabs::Take(std::size_t size) {
  Bin& bin = BinOf(size);
  if (!bin.free) {
    std::unique_ptr<std::byte[]> slab(new std::byte[size * kBlocksPerSlab]);
    // Linked so that blocks go out in address order.
    for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
      void* block = slab.get() + i * size;
      // The link is copied as bytes into the free block, so a block must be at least
      // pointer-sized.
      std::memcpy(block, &bin.free, sizeof(void*));
      bin.free = block;
    }
    bin.slabs.push_back(std::move(slab));
  }
  void* block = bin.free;
  std::memcpy(&bin.free, block, sizeof(void*));
  ++_outstanding;
  return block;
}

void LifeTokens::Slabs::Give(void* block, std::size_t size) {
  Bin& bin = BinOf(size);
  std::memcpy(block, &bin.free, sizeof(void*));
  bin.free = block;
  if (--_outstanding == 0 && _ownerGone) delete this;
}

void LifeTokens::Slabs::OwnerGone() {
  _ownerGone = true;
  if (_outstanding == 0) delete this;
}

LifeTokens::LifeTokens() : _slabs(new Slabs) {}

LifeTokens::~LifeTokens() { _slabs->OwnerGone(); }

// allocate_shared puts the flag and its reference counts in one block, which goes back only when
// the last weak reference is gone too.
std::shared_ptr<bool> LifeTokens::Make() { return std::allocate_shared<bool>(SlabAllocator<bool>(_slabs), true); }

}  // namespace engine
