#pragma once
// Bullet's collision dispatcher, with a number kept beside each contact manifold (the contact pair it
// holds), so the contacts of a step are matched to the pairs of the step before by place instead of by
// look-up, and a manifold that goes away says which pair it held. The manifolds themselves are kept
// exactly as by the plain dispatcher.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <vector>

namespace engine {

class ContactDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* manifold) override;

  /// The number kept beside the manifold at `index` (getManifoldByIndexInternal); -1 for a new one.
  int& HeldBy(int index) { return _held[std::size_t(index)]; }
  /// How many manifolds hold no number (-1): new ones, and those whose pair stopped touching.
  std::size_t CountUnheld() const;
  /// The numbers of the manifolds released since the last call that held one (not -1), in release order.
  std::vector<int>& Released() { return _released; }
  /// Makes room for `holding` releases, so noting them never allocates, also while a scene unloads
  /// (where a large allocation costs the allocator a sweep of everything freed so far).
  void ReserveReleases(std::size_t holding) { _released.reserve(holding); }

 private:
  std::vector<int> _held;  // beside the manifold list, in its order
  std::vector<int> _released;
};

}  // namespace engine
