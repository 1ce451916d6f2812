#pragma once
// Putting components into the order a phase runs them in: by execution order, then by creation
// sequence. The lists the object model sorts hold a handful of execution orders and come nearly in
// order already (object by object, or tree by tree), so each component's keys are read once into a
// contiguous array, one pass files them into runs by execution order, and a run is sorted only where
// it is out of order: the cost follows the list's length, not n log n with a pointer chase per compare.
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
