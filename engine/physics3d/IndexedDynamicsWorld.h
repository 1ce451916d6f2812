#pragma once
// Bullet's dynamics world, with the place of every moving body in its list of moving bodies kept,
// so taking a body out (removal, a teleport's re-add, a move to another world) costs the same however
// many bodies the world holds. The list changes exactly as in the plain world (the last body moves
// into the freed place), so stepping is the same.
#include <btBulletDynamicsCommon.h>

#include <unordered_map>

namespace engine {

class IndexedDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

 private:
  void RecordIfAdded(btRigidBody* body, int sizeBefore);

  std::unordered_map<const btRigidBody*, int> _placeOf;  // in m_nonStaticRigidBodies
};

}  // namespace engine
