#pragma once
// The broadphase's pair cache, with each proxy's partners kept beside the pairs, so taking a collider
// out of the world touches only its own pairs instead of walking every pair of the world. Pairs are
// cleaned and removed in the order a walk of the whole cache would take them, so a world behaves the
// same step for step as with the plain cache.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <unordered_map>
#include <vector>

namespace engine {

class PartnerPairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

 private:
  /// The place in the pair array of each of `proxy`'s pairs, in ascending order.
  std::vector<int> PairPlaces(btBroadphaseProxy* proxy);
  void Forget(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);

  std::unordered_map<btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> _partners;
};

}  // namespace engine
