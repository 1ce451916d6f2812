/*
 * Sorts keys by filing them into one run per distinct execution order. FindRuns counts the orders
 * and works out where each run begins; one pass then copies the keys there in list order, which
 * keeps the sort stable. The two-key sort starts from that result and sorts by sequence inside the
 * runs that need it.
 */
#include "engine/scene/ExecutionOrderSort.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {
namespace {

bool ByOrder(const OrderKey& a, const OrderKey& b) { return a.order < b.order; }
bool BySequence(const OrderKey& a, const OrderKey& b) { return a.sequence < b.sequence; }

// Scenes use a few execution orders; past this many a general stable sort serves.
constexpr std::size_t kFewOrders = 8;

struct Runs {
  std::array<int, kFewOrders> orders{};
  std::array<std::size_t, kFewOrders> begin{};
  std::size_t count = 0;
  // A linear search of the filled entries; an order not recorded yet gives `count`, which FindRuns
  // takes as the sign to add it.
  std::size_t Of(int order) const { return std::size_t(std::find(orders.begin(), orders.begin() + count, order) - orders.begin()); }
};

// The distinct orders of `keys`, ascending, with each run's start; false when there are too many.
bool FindRuns(const std::vector<OrderKey>& keys, Runs& runs) {
  std::array<std::size_t, kFewOrders> sizes{};
  for (const OrderKey& k : keys) {
    std::size_t r = runs.Of(k.order);
    if (r == runs.count) {
      if (runs.count == kFewOrders) return false;
      runs.orders[runs.count++] = k.order;
    }
    ++sizes[r];
  }
  std::array<std::size_t, kFewOrders> rank{};
  for (std::size_t i = 0; i < runs.count; ++i) rank[i] = i;
  std::sort(rank.begin(), rank.begin() + runs.count,
            [&](std::size_t a, std::size_t b) { return runs.orders[a] < runs.orders[b]; });
  Runs sorted;
  sorted.count = runs.count;
  std::size_t start = 0;
  for (std::size_t i = 0; i < runs.count; ++i) {
    sorted.orders[i] = runs.orders[rank[i]];
    // Orders 5, 0, 5 are counted as 5 twice and 0 once; after ranking, order 0 begins at 0 and
    // order 5 at 1.
    sorted.begin[i] = start;
    start += sizes[rank[i]];
  }
  runs = sorted;
  return true;
}

}  // namespace

void StableSortByOrder(std::vector<OrderKey>& keys) {
  if (std::is_sorted(keys.begin(), keys.end(), ByOrder)) return;
  Runs runs;
  if (!FindRuns(keys, runs)) {
    std::stable_sort(keys.begin(), keys.end(), ByOrder);
    return;
  }
  std::vector<OrderKey> filed(keys.size());
  std::array<std::size_t, kFewOrders> next = runs.begin;
  // `next` starts as a copy of the run starts, and each slot moves on by one as a key lands in it.
  for (const OrderKey& k : keys) filed[next[runs.Of(k.order)]++] = k;
  keys = std::move(filed);
}

void SortByOrderThenSequence(std::vector<OrderKey>& keys) {
  StableSortByOrder(keys);
  for (auto run = keys.begin(); run != keys.end();) {
    // Keys of one order are adjacent by now, so the first key with a greater order ends the run.
    auto end = std::upper_bound(run, keys.end(), *run, ByOrder);
    if (!std::is_sorted(run, end, BySequence)) std::sort(run, end, BySequence);
    run = end;
  }
}

}  // namespace engine
