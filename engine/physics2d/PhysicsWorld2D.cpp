/*
 * Keeps one Box2D world and the scene's transforms in agreement. Step pulls in transforms whose
 * pose version has changed, advances Box2D while BeginContact fills the caller's event list, then
 * writes the poses of awake, non-kinematic bodies back. The list is reachable only through
 * _events, which is set just for the Box2D call, so a contact reported at another time is dropped.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

PhysicsWorld2D::PhysicsWorld2D(Vec2 gravity)
    : _world(b2Vec2(gravity.x, gravity.y)), _bodies(&Rigidbody2D::_worldIndex), _statics(&Collider2D::_worldIndex) {
  _world.SetContactListener(this);
}

PhysicsWorld2D::~PhysicsWorld2D() {
  *_life = false;
  // Destroying a body makes Box2D report its ended contacts, so the listener is unhooked before
  // the lists are emptied.
  _world.SetContactListener(nullptr);
  while (!_bodies.empty()) {
    Rigidbody2D* b = _bodies.back();
    b->RemoveFromWorld();
    b->_world = nullptr;
  }
  while (!_statics.empty()) _statics.back()->Detach();
}

Vec2 PhysicsWorld2D::Gravity() const { return Vec2(_world.GetGravity().x, _world.GetGravity().y); }

void PhysicsWorld2D::SetGravity(Vec2 gravity) {
  _world.SetGravity(b2Vec2(gravity.x, gravity.y));
  // Box2D leaves sleeping bodies asleep when gravity changes.
  for (Rigidbody2D* b : _bodies) b->WakeUp();
}

void PhysicsWorld2D::AddBody(Rigidbody2D& body) { _bodies.Add(body); }

void PhysicsWorld2D::RemoveBody(Rigidbody2D& body) {
  // An unregistered body is ignored, so a second removal cannot destroy the same b2Body twice.
  if (!_bodies.Contains(body)) return;
  _world.DestroyBody(body._body);
  _bodies.Remove(body);
}

void PhysicsWorld2D::AddStatic(Collider2D& c) { _statics.Add(c); }

void PhysicsWorld2D::RemoveStatic(Collider2D& c) {
  if (!_statics.Contains(c)) return;
  _world.DestroyBody(c._staticBody);
  _statics.Remove(c);
}

void PhysicsWorld2D::BeginContact(b2Contact* contact) {
  auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
  if (!a || !b) return;
  ContactEvent e;
  e.a = a;
  e.b = b;
  e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  // Box2D's continuous collision pass begins contacts after the solver has changed velocities, so
  // the snapshot taken in Step is used; a side without a body keeps zero.
  if (Rigidbody2D* r = a->AttachedRigidbody()) e.velocityA = r->_preStepVelocity;
  if (Rigidbody2D* r = b->AttachedRigidbody()) e.velocityB = r->_preStepVelocity;
  if (_events) _events->push_back(e);
}

void PhysicsWorld2D::Step(float step, std::vector<ContactEvent>& events) {
  // Negating the comparison also rejects NaN, for which every ordering test is false.
  if (!(step > 0) || !std::isfinite(step))
    throw std::invalid_argument("2D physics step must be a positive number of seconds, got " + std::to_string(step));
  std::vector<Rigidbody2D*> bodies = _bodies.Items();
  for (Rigidbody2D* b : bodies) {
    if (b->GetTransform().PoseVersion() != b->_poseVersion) b->PullPoseFromTransform();
    b->_preStepVelocity = b->Velocity();
  }
  for (Collider2D* c : _statics)
    if (c->GetTransform().PoseVersion() != c->_poseVersion) c->PullPoseFromTransform();
  events.clear();
  _events = &events;
  _world.Step(step, 8, 3);
  _events = nullptr;
  ++_stepCount;
  for (Rigidbody2D* b : _bodies) {
    if (b->isKinematic || !b->_body->IsAwake()) continue;
    Transform& t = b->GetTransform();
    b2Vec2 p = b->_body->GetPosition();
    t.SetPositionAndRotation(Vec3(p.x, p.y, t.Position().z), AngleAxis(b->_body->GetAngle() * kRadToDeg, Vec3(0, 0, 1)));
    // Records the version this write produced; otherwise the next step would take it for a
    // teleport and pull the pose back in.
    b->_poseVersion = t.PoseVersion();
  }
}

}  // namespace engine
