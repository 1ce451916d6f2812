#pragma once
// Every attached component, filed by its exact class, so a look-up for one class (and the classes
// derived from it) touches only components of those classes. Kept by the object model: a component
// is filed when attached and taken out when freed, and is marked active while its object is active
// in the hierarchy of a loaded scene (on activation, deactivation, re-parenting, scene moves).
#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class ComponentIndex {
 public:
  void Add(Component& c);
  void Remove(Component& c);
  /// Marks `c` as on an object that is active in a loaded scene, or not.
  void SetActive(Component& c, bool active);

  /// Every filed component that is a T (its class is T or derives from T), in no particular order;
  /// with activeOnly, only those marked active.
  template <class T>
  std::vector<Component*> Candidates(bool activeOnly) const {
    std::vector<Component*> out;
    for (const Bucket* b : MatchingBuckets(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; })) {
      const auto& items = activeOnly ? b->active : b->all;
      out.insert(out.end(), items.begin(), items.end());
    }
    return out;
  }
  /// Calls `visit` with every component Candidates would return, in the same order, without
  /// collecting them first. `visit` must not add, remove, activate or deactivate components.
  template <class T, class Visit>
  void ForEachCandidate(bool activeOnly, Visit&& visit) const {
    for (const Bucket* b : MatchingBuckets(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
      for (Component* c : activeOnly ? b->active : b->all) visit(c);
  }

 private:
  struct Bucket {
    std::vector<Component*> all;
    std::vector<Component*> active;
  };
  // Which buckets hold a queried class. A bucket is judged by one of its components, so an empty one
  // waits until it has one.
  struct Match {
    std::vector<const Bucket*> buckets;
    std::vector<std::size_t> undecided;
    std::size_t seen = 0;
  };
  using IsA = bool (*)(Component*);
  const std::vector<const Bucket*>& MatchingBuckets(std::type_index queried, IsA isA) const;
  Bucket& BucketOf(Component& c);
  static void Erase(std::vector<Component*>& items, int& slot, int Component::*slotOf);

  std::unordered_map<std::type_index, std::size_t> _bucketOf;
  std::vector<std::unique_ptr<Bucket>> _buckets;
  mutable std::unordered_map<std::type_index, Match> _matches;
};

}  // namespace engine
