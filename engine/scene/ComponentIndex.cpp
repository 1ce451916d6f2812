/*
 * Files components in one bucket per exact class and answers a class query with the buckets whose
 * components match it. Components keep their own list positions, so removal needs no search.
 * Verdicts are cached per queried class and extended as new buckets appear.
 */
#include "engine/scene/ComponentIndex.h"

#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {

ComponentIndex::Bucket& ComponentIndex::BucketOf(Component& c) {
  // The class is looked up once, when the component is filed; later calls use the place it keeps.
  if (c._indexBucket < 0) {
    // A new class gets the current bucket count as its index, which is where the next line puts
    // its bucket.
    auto [it, added] = _bucketOf.try_emplace(std::type_index(typeid(c)), _buckets.size());
    if (added) _buckets.push_back(std::make_unique<Bucket>());
    c._indexBucket = int(it->second);
  }
  return *_buckets[std::size_t(c._indexBucket)];
}

// Fills the gap with the last item: removing A from {A, B, C} leaves {C, B}, with C's slot now 0.
// `slot` is cleared last because the removed item may itself be the last one.
void ComponentIndex::Erase(std::vector<Component*>& items, int& slot, int Component::*slotOf) {
  Component* last = items.back();
  items[std::size_t(slot)] = last;
  last->*slotOf = slot;
  items.pop_back();
  slot = -1;
}

void ComponentIndex::Add(Component& c) {
  if (c._indexSlot >= 0) return;
  auto& all = BucketOf(c).all;
  c._indexSlot = int(all.size());
  all.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
  if (c._indexSlot < 0) return;
  Bucket& b = BucketOf(c);
  if (c._activeSlot >= 0) Erase(b.active, c._activeSlot, &Component::_activeSlot);
  Erase(b.all, c._indexSlot, &Component::_indexSlot);
}

void ComponentIndex::SetActive(Component& c, bool active) {
  if (c._indexSlot < 0 || (c._activeSlot >= 0) == active) return;
  auto& list = BucketOf(c).active;
  if (active) {
    c._activeSlot = int(list.size());
    list.push_back(&c);
  } else {
    Erase(list, c._activeSlot, &Component::_activeSlot);
  }
}

const std::vector<const ComponentIndex::Bucket*>& ComponentIndex::MatchingBuckets(std::type_index queried, IsA isA) const {
  Match& m = _matches[queried];
  auto judge = [&](std::size_t i) {
    const Bucket& b = *_buckets[i];
    // Returning false keeps the empty bucket undecided, to be judged again by a later query.
    if (b.all.empty()) return false;
    if (isA(b.all.front())) m.buckets.push_back(&b);
    return true;
  };
  if (!m.undecided.empty()) std::erase_if(m.undecided, judge);
  // Only buckets added since the previous query for this class are visited here.
  for (; m.seen < _buckets.size(); ++m.seen)
    if (!judge(m.seen)) m.undecided.push_back(m.seen);
  return m.buckets;
}

}  // namespace engine
