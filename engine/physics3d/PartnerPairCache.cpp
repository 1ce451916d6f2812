#include "engine/physics3d/PartnerPairCache.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace engine {

namespace {

btCollisionObject& ObjectOf(const btBroadphaseProxy* proxy) {
  btAssert(proxy->m_clientObject);
  return *static_cast<btCollisionObject*>(proxy->m_clientObject);
}

}  // namespace

int PartnerPairCache::RecordOf(const btBroadphaseProxy* proxy) const {
  const int record = ObjectOf(proxy).getUserIndex3();
  // The number is checked against the record, so one left behind by anyone else is never trusted.
  if (record < 0 || record >= int(_records.size()) || _records[std::size_t(record)].proxy != proxy) return -1;
  return record;
}

int PartnerPairCache::TakeRecord(const btBroadphaseProxy* proxy) {
  int record;
  if (_freeRecords.empty()) {
    record = int(_records.size());
    _records.emplace_back();
  } else {
    record = _freeRecords.back();
    _freeRecords.pop_back();
  }
  _records[std::size_t(record)].proxy = proxy;
  ObjectOf(proxy).setUserIndex3(record);
  return record;
}

void PartnerPairCache::ReleaseRecord(int record) {
  Partners& partners = _records[std::size_t(record)];
  ObjectOf(partners.proxy).setUserIndex3(-1);
  partners.proxy = nullptr;
  _freeRecords.push_back(record);
}

const std::vector<int>& PartnerPairCache::PairPlacesOf(const btBroadphaseProxy* proxy) const {
  static const std::vector<int> none;
  const int record = RecordOf(proxy);
  return record < 0 ? none : _records[std::size_t(record)].places;
}

btBroadphasePair* PartnerPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int place = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (!pair || getNumOverlappingPairs() == place) return pair;  // filtered out, or there already
  // A new pair goes last; its proxies are in the cache's order (the lower id first).
  PairEntries entries;
  int records[2] = {RecordOf(pair->m_pProxy0), RecordOf(pair->m_pProxy1)};
  int* inList[2] = {&entries.inFirst, &entries.inSecond};
  const btBroadphaseProxy* proxies[2] = {pair->m_pProxy0, pair->m_pProxy1};
  for (int side = 0; side < 2; ++side) {
    if (records[side] < 0) records[side] = TakeRecord(proxies[side]);
    std::vector<int>& places = _records[std::size_t(records[side])].places;
    *inList[side] = int(places.size());
    places.push_back(place);
  }
  _entries.push_back(entries);
  return pair;
}

void PartnerPairCache::Unlist(int place) {
  const btBroadphasePair* pairs = getOverlappingPairArrayPtr();
  const int last = getNumOverlappingPairs() - 1;
  const btBroadphasePair& pair = pairs[place];
  const PairEntries removed = _entries[std::size_t(place)];
  const int records[2] = {RecordOf(pair.m_pProxy0), RecordOf(pair.m_pProxy1)};
  const int at[2] = {removed.inFirst, removed.inSecond};
  // Out of each proxy's list: the list's last entry takes the freed position, and its pair learns where.
  for (int side = 0; side < 2; ++side) {
    std::vector<int>& places = _records[std::size_t(records[side])].places;
    const int moved = places.back();
    places[std::size_t(at[side])] = moved;
    places.pop_back();
    if (moved == place) continue;
    PairEntries& movedEntries = _entries[std::size_t(moved)];
    const btBroadphaseProxy* proxy = side == 0 ? pair.m_pProxy0 : pair.m_pProxy1;
    (pairs[moved].m_pProxy0 == proxy ? movedEntries.inFirst : movedEntries.inSecond) = at[side];
  }
  // The pair array moves its last pair into the freed place.
  if (last != place) {
    const btBroadphasePair& lastPair = pairs[last];
    const PairEntries lastEntries = _entries[std::size_t(last)];
    _records[std::size_t(RecordOf(lastPair.m_pProxy0))].places[std::size_t(lastEntries.inFirst)] = place;
    _records[std::size_t(RecordOf(lastPair.m_pProxy1))].places[std::size_t(lastEntries.inSecond)] = place;
    _entries[std::size_t(place)] = lastEntries;
  }
  _entries.pop_back();
  for (int record : records)
    if (_records[std::size_t(record)].places.empty()) ReleaseRecord(record);
}

void* PartnerPairCache::RemoveAt(int place, btDispatcher* dispatcher) {
  const btBroadphasePair& pair = getOverlappingPairArrayPtr()[place];
  btBroadphaseProxy* proxy0 = pair.m_pProxy0;
  btBroadphaseProxy* proxy1 = pair.m_pProxy1;
  Unlist(place);
  return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

void* PartnerPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
  const btBroadphasePair* pair = findPair(proxy0, proxy1);
  if (!pair) return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  return RemoveAt(int(pair - getOverlappingPairArrayPtr()), dispatcher);
}

const std::vector<int>& PartnerPairCache::SortedPlacesOf(const btBroadphaseProxy* proxy) {
  const std::vector<int>& places = PairPlacesOf(proxy);
  _sorted.assign(places.begin(), places.end());
  std::sort(_sorted.begin(), _sorted.end());
  return _sorted;
}

void PartnerPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Cleaning leaves every pair in place: ascending places are the walk's order.
  btBroadphasePair* pairs = getOverlappingPairArrayPtr();
  for (int place : SortedPlacesOf(proxy)) cleanOverlappingPair(pairs[place], dispatcher);
}

void PartnerPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // The walk removes the pair at the lowest place first, and removal moves the last pair into the freed
  // place. So while the last pair is one of this proxy's too, the walk meets it next in the same place;
  // otherwise it goes on to the next higher place, where nothing moved.
  const std::vector<int>& places = SortedPlacesOf(proxy);
  std::size_t lowest = 0, end = places.size();
  while (lowest < end) {
    const int place = places[lowest];
    const bool lastIsOurs = end - lowest > 1 && places[end - 1] == getNumOverlappingPairs() - 1;
    RemoveAt(place, dispatcher);
    if (lastIsOurs)
      --end;
    else
      ++lowest;
  }
}

}  // namespace engine
