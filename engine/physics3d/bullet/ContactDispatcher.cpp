#include "engine/physics3d/bullet/ContactDispatcher.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace engine {

btPersistentManifold* ContactDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
  btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
  _held.push_back(-1);  // the plain dispatcher appends the manifold to its list
  return manifold;
}

std::size_t ContactDispatcher::CountUnheld() const { return std::size_t(std::count(_held.begin(), _held.end(), -1)); }

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
  // The plain dispatcher moves the last manifold into the freed place: the numbers move alike.
  const auto place = std::size_t(manifold->m_index1a);
  if (_held[place] >= 0) _released.push_back(_held[place]);
  _held[place] = _held.back();
  _held.pop_back();
  btCollisionDispatcher::releaseManifold(manifold);
}

}  // namespace engine
