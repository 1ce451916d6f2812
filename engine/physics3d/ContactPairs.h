#pragma once
// The pairs of colliders in touch in one world, found after each step from the dispatcher's
// manifolds, and the events of the pairs that began and ended in it. Owned by PhysicsWorld3D.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/BlockSlabs.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/bullet/ContactDispatcher.h"

namespace engine {

class Collider;

class ContactPairs {
 public:
  /// A pair that started or ended in the last step. Its colliders are the pair's (Collider): they
  /// read empty once destroyed.
  struct Event {
    int pair = -1;
    bool trigger = false;
    bool enter = true;
    Vec3 point{0};
    Vec3 normal{0};  // from b toward a
    Vec3 velocityA{0}, velocityB{0};
  };

  /// The pairs that started in step `step` (in the order of the manifolds), then those that ended
  /// (in the order they had started), into `events`.
  void Collect(ContactDispatcher& dispatcher, long step, std::vector<Event>& events);
  /// One collider of an event's pair (`first`: the one the normal points to), or nullptr once it is
  /// destroyed. Valid while the step's events are delivered.
  Collider* ContactCollider(const Event& e, bool first) const {
    const Pair& pair = _pairs[std::size_t(e.pair)];
    return (first ? pair.a : pair.b).Get();
  }
  /// While any delivery is under way, ended pairs keep their colliders (a callback may step again).
  void BeginDelivery() { ++_delivering; }
  void EndDelivery() { --_delivering; }

 private:
  // Two colliders in touch. It keeps its slot while a manifold holds it and one step longer, so a
  // pair whose manifold went (a body re-added) goes on if a new one finds it.
  struct Pair {
    Ref<Collider> a, b;
    std::uint64_t key = 0;
    std::uint64_t began = 0;  // order of starting
    long seenInStep = -1;     // the last step whose contacts held the pair
    int holders = 0;          // manifolds holding it now
    bool trigger = false;
    bool live = false;
    bool keyed = false;       // findable in _pairByKey
  };
  int NewPair(Collider& a, Collider& b, std::uint64_t key, long step);
  /// Makes a live pair findable by its colliders from a manifold that does not hold it yet.
  void Key(int slot);
  static bool SharesManifolds(const Collider& c);

  std::vector<Pair> _pairs;  // slots; a manifold holds its pair's place
  std::vector<int> _freePairs;
  std::vector<int> _endedPairs;  // ended, their colliders kept until no delivery is under way
  int _delivering = 0;
  std::uint64_t _pairsBegun = 0;
  std::vector<int> _mayEnd;  // scratch: pairs that lost a manifold this step
  // Only pairs that a manifold other than their own may come to hold are in _pairByKey (see Key's
  // callers): a burst of new pairs between single colliders costs no map node at all.
  BlockSlabs::Owned _pairKeyNodes = BlockSlabs::CreateOwned();  // before the map, which allocates from it
  std::unordered_map<std::uint64_t, int, std::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                     SlabAllocator<std::pair<const std::uint64_t, int>>>
      _pairByKey{0, std::hash<std::uint64_t>(), std::equal_to<std::uint64_t>(),
                 SlabAllocator<std::pair<const std::uint64_t, int>>(_pairKeyNodes.get())};  // collider numbers -> slot
};

}  // namespace engine
