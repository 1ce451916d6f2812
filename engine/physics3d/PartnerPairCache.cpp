#include "engine/physics3d/PartnerPairCache.h"

#include <algorithm>

namespace engine {

btBroadphasePair* PartnerPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (pair && getNumOverlappingPairs() > before) {
    _partners[proxy0].push_back(proxy1);
    _partners[proxy1].push_back(proxy0);
  }
  return pair;
}

void* PartnerPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* userData = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  if (getNumOverlappingPairs() < before) {
    Forget(proxy0, proxy1);
    Forget(proxy1, proxy0);
  }
  return userData;
}

void PartnerPairCache::Forget(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
  auto found = _partners.find(proxy);
  if (found == _partners.end()) return;
  std::vector<btBroadphaseProxy*>& list = found->second;
  if (auto it = std::find(list.begin(), list.end(), partner); it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  if (list.empty()) _partners.erase(found);
}

std::vector<int> PartnerPairCache::PairPlaces(btBroadphaseProxy* proxy) {
  std::vector<int> places;
  auto found = _partners.find(proxy);
  if (found == _partners.end()) return places;
  const btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (btBroadphaseProxy* partner : found->second)
    if (const btBroadphasePair* pair = findPair(proxy, partner)) places.push_back(int(pair - first));
  std::sort(places.begin(), places.end());
  return places;
}

void PartnerPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Cleaning leaves every pair in place: ascending places are the walk's order.
  btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (int place : PairPlaces(proxy)) cleanOverlappingPair(first[place], dispatcher);
}

void PartnerPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // The walk removes the pair at the lowest place first; removal moves the last pair into the freed
  // place, so the lowest place is found afresh each time.
  for (;;) {
    const std::vector<int> places = PairPlaces(proxy);
    if (places.empty()) return;
    const btBroadphasePair& pair = getOverlappingPairArrayPtr()[places.front()];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
  }
}

}  // namespace engine
