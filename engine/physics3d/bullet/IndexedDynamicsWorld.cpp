/*
 * Lets Bullet append a body first, then notes the list's new last place in that body. Removal
 * checks the noted place against the list and closes the gap by swap and pop, renumbering the body
 * that moved. Each step ends by walking the same list for awake bodies.
 */
#include "engine/physics3d/bullet/IndexedDynamicsWorld.h"

#include "engine/physics3d/bullet/UserIndices.h"

namespace engine {

// Bullet leaves static bodies out of this list; the size then stays the same and no place is
// written.
void IndexedDynamicsWorld::RecordIfAdded(btRigidBody* body, int sizeBefore) {
  if (m_nonStaticRigidBodies.size() > sizeBefore) user_index::SetMovingPlace(*body, m_nonStaticRigidBodies.size() - 1);
}

int IndexedDynamicsWorld::PlaceOf(const btRigidBody* body) const {
  // Checked against the list, so a number left by another world (or anyone else) is never trusted.
  const int place = user_index::MovingPlace(*body);
  return place >= 0 && place < m_nonStaticRigidBodies.size() && m_nonStaticRigidBodies[place] == body ? place : -1;
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body) {
  const int before = m_nonStaticRigidBodies.size();
  btDiscreteDynamicsWorld::addRigidBody(body);
  RecordIfAdded(body, before);
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  const int before = m_nonStaticRigidBodies.size();
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  RecordIfAdded(body, before);
}

void IndexedDynamicsWorld::removeRigidBody(btRigidBody* body) {
  if (const int place = PlaceOf(body); place >= 0) {
    user_index::SetMovingPlace(*body, -1);
    const int last = m_nonStaticRigidBodies.size() - 1;
    // With five bodies, removing place 1 brings the body from place 4 to 1 and renumbers it 1.
    if (place != last) {
      m_nonStaticRigidBodies.swap(place, last);
      user_index::SetMovingPlace(*m_nonStaticRigidBodies[place], place);
    }
    m_nonStaticRigidBodies.pop_back();
  }
  // Named on the base class because btDiscreteDynamicsWorld's override would call removeRigidBody
  // again for a rigid body.
  btCollisionWorld::removeCollisionObject(body);
}

void IndexedDynamicsWorld::updateActivationState(btScalar timeStep) {
  btDiscreteDynamicsWorld::updateActivationState(timeStep);
  // Cleared even with listing off, so no earlier step's pointers linger.
  _activeAfterStep.clear();
  if (!_listActive) return;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->isActive()) _activeAfterStep.push_back(m_nonStaticRigidBodies[i]);
}

void IndexedDynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (m_forceUpdateAllAabbs || o->isActive() || o->isStaticObject()) updateSingleAabb(o);
  }
}

}  // namespace engine
