/*
 * Keeps each rigid body's index in Bullet's non-static list, recorded by both adds, so removal
 * needs no search of that list.
 */
#include "engine/physics3d/IndexedDynamicsWorld.h"

namespace engine {

void IndexedDynamicsWorld::RecordIfAdded(btRigidBody* body, int sizeBefore) {
  if (m_nonStaticRigidBodies.size() > sizeBefore) _placeOf[body] = m_nonStaticRigidBodies.size() - 1;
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
  if (auto found = _placeOf.find(body); found != _placeOf.end()) {
    const int place = found->second;
    _placeOf.erase(found);
    const int last = m_nonStaticRigidBodies.size() - 1;
    // With five bodies, removing place 1 swaps in the body from place 4, whose record must then
    // become 1.
    if (place != last) {
      m_nonStaticRigidBodies.swap(place, last);
      _placeOf[m_nonStaticRigidBodies[place]] = place;
    }
    m_nonStaticRigidBodies.pop_back();
  }
  // Called on btCollisionWorld directly, since btDiscreteDynamicsWorld's version hands rigid
  // bodies back to removeRigidBody.
  btCollisionWorld::removeCollisionObject(body);
}

}  // namespace engine
