/*
 * Checks, when AddressSanitizer is on, that blocks given back to BlockSlabs or MonotonicArena
 * become poisoned and that a block taken afterwards is usable from first byte to last. Two tests
 * run on both allocators through a common take/give pair; the last takes from an arena directly.
 */
#include "engine/core/Poison.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/core/BlockSlabs.h"
#include "engine/core/MonotonicArena.h"

namespace {

constexpr std::size_t kSize = 48;

// One allocator behind a take/give pair; each case owns what it needs and cleans up when it goes.
struct Pool {
  std::function<void*()> take;
  std::function<void(void*)> give;
  // Keeps the allocator alive as long as the pair, since the slab lambdas hold only a raw pointer
  // to it. A shared_ptr<void> still runs the deleter it was created with.
  std::shared_ptr<void> keep;
};

Pool Slabs() {
  std::shared_ptr<engine::BlockSlabs> slabs(engine::BlockSlabs::Create(), engine::BlockSlabs::Release());
  return {[s = slabs.get()] { return s->Take(kSize); }, [s = slabs.get()](void* p) { s->Give(p, kSize); }, slabs};
}
Pool Arena() {
  auto arena = std::make_shared<engine::MonotonicArena>();
  engine::ArenaAllocator<std::byte> alloc(*arena);
  return {[alloc]() mutable { return static_cast<void*>(alloc.allocate(kSize)); },
          [alloc](void* p) mutable { alloc.deallocate(static_cast<std::byte*>(p), kSize); }, arena};
}

// The volatile access keeps the compiler from dropping a read whose result goes unused.
void ReadByte(const void* at) {
  volatile char c = *static_cast<const volatile char*>(at);
  (void)c;
}

struct Case {
  const char* name;
  Pool (*make)();
};
const Case kCases[] = {{"BlockSlabs", Slabs}, {"MonotonicArena", Arena}};

TEST(Poison, ABlockGivenBackIsOffLimitsAndTakenAgainIsWhole) {
  if (!engine::kPoisonsMemory) GTEST_SKIP() << "only under AddressSanitizer";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pool pool = c.make();
    auto* block = static_cast<unsigned char*>(pool.take());
    EXPECT_FALSE(engine::IsPoisoned(block));
    EXPECT_FALSE(engine::IsPoisoned(block + kSize - 1));
    std::memset(block, 0xab, kSize);
    pool.give(block);
    EXPECT_TRUE(engine::IsPoisoned(block));
    EXPECT_TRUE(engine::IsPoisoned(block + kSize - 1));
    // Other blocks still out stay usable beside a given one.
    auto* other = static_cast<unsigned char*>(pool.take());
    EXPECT_FALSE(engine::IsPoisoned(other));
    EXPECT_FALSE(engine::IsPoisoned(other + kSize - 1));
    std::memset(other, 0xcd, kSize);
    pool.give(other);
  }
}

TEST(PoisonDeathTest, AReadAfterGiveIsReported) {
  if (!engine::kPoisonsMemory) GTEST_SKIP() << "only under AddressSanitizer";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The statement runs in a child process, so the pool is made and dies there. The test passes
    // only if that process ends with an error whose text contains "use-after-poison".
    EXPECT_DEATH(
        {
          Pool pool = c.make();
          void* block = pool.take();
          pool.give(block);
          ReadByte(block);
        },
        "use-after-poison");
  }
}

TEST(Poison, TheArenaKeepsWhatItHasNotHandedOutOffLimits) {
  if (!engine::kPoisonsMemory) GTEST_SKIP() << "only under AddressSanitizer";
  engine::MonotonicArena arena;
  // Bytes 0 to 15 are handed out and byte 16 is not. AddressSanitizer tracks memory in groups of
  // eight bytes, so a 16-byte block aligned to 8 lets the poison start exactly at its end.
  auto* first = static_cast<unsigned char*>(arena.Take(16, 8));
  EXPECT_FALSE(engine::IsPoisoned(first + 15));
  EXPECT_TRUE(engine::IsPoisoned(first + 16));
}

}  // namespace
