/*
 * Runs a std::unordered_map on nodes from BlockSlabs: first that an erased node's memory goes to
 * the next insert, then that heavy churn leaves it equal to a map on the default allocator.
 */
#include "engine/core/BlockSlabs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace {

using Map = std::unordered_map<std::uint64_t, int, std::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                               engine::SlabAllocator<std::pair<const std::uint64_t, int>>>;

Map MakeMap(engine::BlockSlabs* slabs) {
  return Map(0, std::hash<std::uint64_t>(), std::equal_to<std::uint64_t>(),
             engine::SlabAllocator<std::pair<const std::uint64_t, int>>(slabs));
}

TEST(BlockSlabs, AnErasedEntrysNodeServesTheNextInsertAndTheMapStaysCorrect) {
  engine::BlockSlabs::Owned slabs = engine::BlockSlabs::CreateOwned();
  Map map = MakeMap(slabs.get());
  for (std::uint64_t k = 0; k < 100; ++k) map[k] = int(k);
  const auto* node = &*map.find(42);
  map.erase(42);
  map[1000] = 7;
  EXPECT_EQ(static_cast<const void*>(&*map.find(1000)), static_cast<const void*>(node));
  // Churn: entries come and go through a rehash; every lookup still answers as a plain map would.
  std::unordered_map<std::uint64_t, int> plain(map.begin(), map.end());
  // Odd multiples of 3 erase a live key: k = 303 removes 151, stored at step 151. Even ones from
  // 204 up erase a key that was never stored, such as 153 at k = 306, which must change nothing.
  for (std::uint64_t k = 0; k < 5000; ++k) {
    if (k % 3 == 0) {
      map.erase(k / 2);
      plain.erase(k / 2);
    } else {
      map[k] = int(k * 2);
      plain[k] = int(k * 2);
    }
  }
  ASSERT_EQ(map.size(), plain.size());
  for (const auto& [k, v] : plain) EXPECT_EQ(map.at(k), v) << k;
}

}  // namespace
