// The execution-order sort gives what a full comparison sort gives, for few and for many orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/scene/ExecutionOrderSort.h"

using namespace engine;

namespace {

// Builds arrays of 240 keys from fixed seeds, sorts them with the engine's two sorts and with the
// standard library's, and compares the results. Each key carries its original index as its place,
// so comparing places also exposes keys of equal order that were swapped. The cases vary the
// number of distinct orders and whether sequences rise with the index.
struct Case {
  const char* name;
  int distinctOrders;
  bool nearlyInOrder;  // tree by tree, as activation queues them
};

std::vector<OrderKey> MakeKeys(const Case& c, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<OrderKey> keys;
  const int trees = 40;
  for (int t = 0; t < trees; ++t)
    for (int i = 0; i < 6; ++i) {
      // Orders are multiples of 100 from -300 up, so negative values and zero occur too: with 8
      // distinct orders they span -300 to 400.
      const int order = int(random() % unsigned(c.distinctOrders)) * 100 - 300;
      keys.push_back({order, 0, std::uint32_t(keys.size())});
    }
  std::vector<std::uint64_t> sequences(keys.size());
  // Distinct values with gaps: 10, 13, 16 and so on up to 727. No two keys tie on sequence.
  for (std::size_t i = 0; i < sequences.size(); ++i) sequences[i] = 10 + 3 * i;
  if (!c.nearlyInOrder) std::shuffle(sequences.begin(), sequences.end(), random);
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i].sequence = sequences[i];
  return keys;
}

std::vector<std::uint32_t> Places(const std::vector<OrderKey>& keys) {
  std::vector<std::uint32_t> out;
  for (const OrderKey& k : keys) out.push_back(k.place);
  return out;
}

}  // namespace

TEST(ExecutionOrderSort, MatchesAComparisonSort) {
  const Case cases[] = {
      {"one order", 1, true},
      {"three orders, tree by tree", 3, true},
      {"three orders, shuffled sequences", 3, false},
      {"eight orders", 8, false},
      {"more orders than the counting pass takes", 13, false},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(c.name);
      const std::vector<OrderKey> keys = MakeKeys(c, seed);

      // Every sequence is ignored here; keys of equal order must keep their input positions, which
      // std::stable_sort guarantees.
      std::vector<OrderKey> stable = keys, expectedStable = keys;
      StableSortByOrder(stable);
      std::stable_sort(expectedStable.begin(), expectedStable.end(),
                       [](const OrderKey& a, const OrderKey& b) { return a.order < b.order; });
      EXPECT_EQ(Places(stable), Places(expectedStable));

      std::vector<OrderKey> full = keys, expectedFull = keys;
      SortByOrderThenSequence(full);
      // std::sort is not stable, but with distinct sequences no two keys compare equal, so only
      // one result is possible.
      std::sort(expectedFull.begin(), expectedFull.end(), [](const OrderKey& a, const OrderKey& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
      });
      EXPECT_EQ(Places(full), Places(expectedFull));
    }
  }
}
