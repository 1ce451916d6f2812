#include "engine/scene/ComponentIndex.h"

#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {

void ComponentIndex::Add(Component& c) {
  auto [it, added] = _bucketOf.try_emplace(std::type_index(typeid(c)), _buckets.size());
  if (added) _buckets.push_back(std::make_unique<Bucket>());
  auto& items = _buckets[it->second]->items;
  c._indexSlot = int(items.size());
  items.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
  if (c._indexSlot < 0) return;
  auto& items = _buckets[_bucketOf.at(std::type_index(typeid(c)))]->items;
  Component* last = items.back();
  items[c._indexSlot] = last;
  last->_indexSlot = c._indexSlot;
  items.pop_back();
  c._indexSlot = -1;
}

const std::vector<const ComponentIndex::Bucket*>& ComponentIndex::MatchingBuckets(std::type_index queried, IsA isA) const {
  Match& m = _matches[queried];
  auto judge = [&](std::size_t i) {
    const Bucket& b = *_buckets[i];
    if (b.items.empty()) return false;
    if (isA(b.items.front())) m.buckets.push_back(&b);
    return true;
  };
  if (!m.undecided.empty()) std::erase_if(m.undecided, judge);
  for (; m.seen < _buckets.size(); ++m.seen)
    if (!judge(m.seen)) m.undecided.push_back(m.seen);
  return m.buckets;
}

}  // namespace engine
