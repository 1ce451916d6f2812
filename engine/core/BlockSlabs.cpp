/*
 * Hands out fixed-size blocks from larger slabs, with one bin and free list per size. Take pops
 * the head of the list, cutting a new slab when it is empty, and Give pushes the block back. Slabs
 * are freed with the whole object, which deletes itself once its owner has gone and no block is
 * out.
 */
#include "engine/core/BlockSlabs.h"

#include "engine/core/Poison.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace engine {

namespace {
// About 64 KiB a slab (below the size the heap maps on its own), at least 16 blocks.
std::size_t BlocksPerSlab(std::size_t size) { return std::max<std::size_t>(16, (64 * 1024) / size); }
}  // namespace

void BlockSlabs::SlabFree::operator()(std::byte* slab) const { ::operator delete[](slab, std::align_val_t(kAlignment)); }

BlockSlabs::Bin& BlockSlabs::BinOf(std::size_t size) {
  for (Bin& bin : _bins)
    if (bin.size == size) return bin;
  Bin& bin = _bins.emplace_back();
  bin.size = size;
  return bin;
}

void* BlockSlabs::Take(std::size_t size) {
  Bin& bin = BinOf(size);
  if (!bin.free) {
    // Blocks of 48 bytes come 1365 to a slab; for 8 KiB blocks the division gives 8, so the
    // minimum of 16 applies.
    const std::size_t count = BlocksPerSlab(size);
    std::unique_ptr<std::byte[], SlabFree> slab(
        static_cast<std::byte*>(::operator new[](size * count, std::align_val_t(kAlignment))));
    // Linked so that blocks go out in address order.
    for (std::size_t i = count; i-- > 0;) {
      void* block = slab.get() + i * size;
      std::memcpy(block, &bin.free, sizeof(void*));
      bin.free = block;
    }
    PoisonMemory(slab.get(), size * count);
    bin.slabs.push_back(std::move(slab));
  }
  void* block = bin.free;
  // The link to the next free block lies inside this one, so unpoisoning comes before reading it;
  // Give writes the link before poisoning.
  UnpoisonMemory(block, size);
  std::memcpy(&bin.free, block, sizeof(void*));
  ++_outstanding;
  return block;
}

// The size must be the one passed to Take, or the block joins another size's free list.
void BlockSlabs::Give(void* block, std::size_t size) {
  Bin& bin = BinOf(size);
  std::memcpy(block, &bin.free, sizeof(void*));
  PoisonMemory(block, size);
  bin.free = block;
  // The object may be gone after this, so no member can be touched later.
  if (--_outstanding == 0 && _ownerGone) delete this;
}

void BlockSlabs::OwnerGone() {
  _ownerGone = true;
  if (_outstanding == 0) delete this;
}

}  // namespace engine
