#pragma once
// The broadphase's pair cache, keeping each proxy's partners beside the pairs: removing a collider
// touches only its own pairs, not every pair of the world.
// Pairs are cleaned and removed in the order a whole-cache walk takes them: steps match the plain cache.
// A proxy's partner record is numbered in its collision object (user index 3, UserIndices.h).
// No allocation once the lists have grown to the world's size.
// Every proxy's client must be its collision object, as in a collision world.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace engine {

class PartnerPairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

  /// Places in the pair array of `proxy`'s pairs, in no particular order; empty without pairs.
  std::vector<int> PairPlacesOf(const btBroadphaseProxy* proxy) const;

 private:
  /// A proxy's pairs: each entry is a pair's place times two, plus one when the proxy is the pair's
  /// second, so a pair's entry can be found again without reading the pair.
  struct Partners {
    const btBroadphaseProxy* proxy = nullptr;  // nullptr while the record is free
    std::vector<int> entries;                 // kept when freed, so a reused record rarely grows
  };
  /// Beside each pair, for its first and its second proxy: the proxy's record, and where the pair's
  /// entry stands in it.
  struct PairEntries {
    int record[2] = {-1, -1};
    int at[2] = {0, 0};
  };

  /// The record of `proxy`'s pairs, or -1.
  int RecordOf(const btBroadphaseProxy* proxy) const;
  int TakeRecord(const btBroadphaseProxy* proxy);
  void ReleaseRecord(int record);
  /// Takes the pair at `place` out of its proxies' lists and moves the last pair's entries to `place`,
  /// as the pair array is about to do.
  void Unlist(int place);
  /// Removes the pair at `place` and returns its user data.
  void* RemoveAt(int place, btDispatcher* dispatcher);
  /// `proxy`'s places, ascending, in a list reused from call to call.
  const std::vector<int>& SortedPlacesOf(const btBroadphaseProxy* proxy);

  std::vector<Partners> _records;
  std::vector<int> _freeRecords;
  std::vector<PairEntries> _pairEntries;  // one per pair, by place
  std::vector<int> _sorted;               // scratch of SortedPlacesOf
};

}  // namespace engine
