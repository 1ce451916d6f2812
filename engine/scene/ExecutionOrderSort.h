#pragma once
// Sorts components into phase order: execution order, then creation sequence.
// The lists come nearly sorted and hold few execution orders, so keys are read once into an array,
// filed into runs by execution order, and a run is sorted only where it is out of order.
#include <cstdint>
#include <vector>

namespace engine {

/// A component's sort keys and its place in the list they were read from.
struct OrderKey {
  int order = 0;
  std::uint64_t sequence = 0;
  std::uint32_t place = 0;
};

/// Orders `keys` by `order`; keys of one order keep their order in the list (stable).
void StableSortByOrder(std::vector<OrderKey>& keys);
/// Orders `keys` by `order`, then by `sequence`.
void SortByOrderThenSequence(std::vector<OrderKey>& keys);

}  // namespace engine
