#include "engine/physics3d/bullet/PartnerPairCache.h"

#include "engine/physics3d/bullet/UserIndices.h"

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
  const int record = user_index::PartnerRecord(ObjectOf(proxy));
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
  user_index::SetPartnerRecord(ObjectOf(proxy), record);
  return record;
}

void PartnerPairCache::ReleaseRecord(int record) {
  Partners& partners = _records[std::size_t(record)];
  user_index::SetPartnerRecord(ObjectOf(partners.proxy), -1);
  partners.proxy = nullptr;
  _freeRecords.push_back(record);
}

std::vector<int> PartnerPairCache::PairPlacesOf(const btBroadphaseProxy* proxy) const {
  std::vector<int> places;
  if (const int record = RecordOf(proxy); record >= 0)
    for (int entry : _records[std::size_t(record)].entries) places.push_back(entry >> 1);
  return places;
}

btBroadphasePair* PartnerPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const int place = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (!pair || getNumOverlappingPairs() == place) return pair;  // filtered out, or there already
  // A new pair goes last; its proxies are in the cache's order (the lower id first).
  PairEntries& added = _pairEntries.emplace_back();
  const btBroadphaseProxy* proxies[2] = {pair->m_pProxy0, pair->m_pProxy1};
  for (int side = 0; side < 2; ++side) {
    int record = RecordOf(proxies[side]);
    if (record < 0) record = TakeRecord(proxies[side]);
    std::vector<int>& entries = _records[std::size_t(record)].entries;
    added.record[side] = record;
    added.at[side] = int(entries.size());
    entries.push_back(place * 2 + side);
  }
  return pair;
}

void PartnerPairCache::Unlist(int place) {
  const int last = getNumOverlappingPairs() - 1;
  const PairEntries removed = _pairEntries[std::size_t(place)];
  // Out of each proxy's list: the list's last entry takes the freed position, and its pair learns where.
  for (int side = 0; side < 2; ++side) {
    std::vector<int>& entries = _records[std::size_t(removed.record[side])].entries;
    const int moved = entries.back();
    entries[std::size_t(removed.at[side])] = moved;
    entries.pop_back();
    _pairEntries[std::size_t(moved >> 1)].at[moved & 1] = removed.at[side];
  }
  // The pair array moves its last pair into the freed place.
  if (last != place) {
    const PairEntries& lastEntries = _pairEntries[std::size_t(last)];
    for (int side = 0; side < 2; ++side)
      _records[std::size_t(lastEntries.record[side])].entries[std::size_t(lastEntries.at[side])] = place * 2 + side;
    _pairEntries[std::size_t(place)] = lastEntries;
  }
  _pairEntries.pop_back();
  for (int record : removed.record)
    if (_records[std::size_t(record)].entries.empty()) ReleaseRecord(record);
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
  _sorted.clear();
  if (const int record = RecordOf(proxy); record >= 0)
    for (int entry : _records[std::size_t(record)].entries) _sorted.push_back(entry >> 1);
  std::sort(_sorted.begin(), _sorted.end());
  return _sorted;
}

void PartnerPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Cleaning leaves every pair in place: ascending places are the walk's order.
  btBroadphasePair* pairs = getOverlappingPairArrayPtr();
  for (int place : SortedPlacesOf(proxy)) cleanOverlappingPair(pairs[place], dispatcher);
}

void PartnerPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Lowest place first; removal moves the last pair into the gap, so the walk stays on a place while
  // the pair moved there is this proxy's too.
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
