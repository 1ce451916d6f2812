#pragma once
// Bullet's dynamics world, with the place of every moving body in its list of moving bodies kept in
// the body itself (user index 2: UserIndices.h), so taking a body out (removal, a teleport's
// re-add, a move to another world) costs the same however many bodies the world holds. The list changes
// exactly as in the plain world (the last body moves into the freed place), so stepping is the same.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class IndexedDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  /// As Bullet's, and static objects too, asleep or not: their broadphase bounds are refreshed every
  /// step as when they stayed awake, so pairs are found in the same order and runs repeat as before.
  void updateAabbs() override;

  /// While on, each step ends by listing the moving bodies awake after it (ActiveAfterStep). A world
  /// whose bodies all sleep (kinematic ones never do) wakes none in a step, so its owner turns it off.
  void SetListActive(bool on) { _listActive = on; }
  const std::vector<btRigidBody*>& ActiveAfterStep() const { return _activeAfterStep; }

 protected:
  /// As Bullet's, then the list of bodies awake after the step (while listing is on).
  void updateActivationState(btScalar timeStep) override;

 private:
  void RecordIfAdded(btRigidBody* body, int sizeBefore);
  /// `body`'s place in m_nonStaticRigidBodies, or -1.
  int PlaceOf(const btRigidBody* body) const;

  bool _listActive = false;
  std::vector<btRigidBody*> _activeAfterStep;
};

}  // namespace engine
