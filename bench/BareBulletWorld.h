#pragma once
// The benchmarks' baseline: a Bullet world written as a Bullet user writes one. Bullet's own classes
// with their defaults, static boxes as static rigid bodies (addRigidBody puts them to sleep), and
// spheres made from the settings each benchmark passes, the game's bodies, shapes, damping and sweeps.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace bench {

/// A static box.
struct BareBox {
  engine::Vec3 halfExtents{0.5f};
  engine::Vec3 position{0};
  float friction = 0.5f;  // Bullet's default
  int group = 2, mask = 1 | 4 | 128;  // the engine's static group and mask
};

/// A sphere body of mass 1.
struct BareSphere {
  float radius = 0.5f;
  float friction = 0.5f;  // Bullet's default
  float linearDamping = 0, angularDamping = 0;
  bool continuous = false;  // swept like the engine's fast bodies (threshold half the radius)
  bool freezeRotation = false;
};

class BareBulletWorld {
 public:
  explicit BareBulletWorld(engine::Vec3 gravity = engine::Vec3(0, -9.81f, 0))
      : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
    _world.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
  }
  ~BareBulletWorld() {
    for (auto& b : _bodies)
      if (b->isInWorld()) _world.removeRigidBody(b.get());
    for (auto& o : _statics) _world.removeRigidBody(o.get());
  }
  BareBulletWorld(const BareBulletWorld&) = delete;
  BareBulletWorld& operator=(const BareBulletWorld&) = delete;

  void AddBox(const BareBox& box) {
    auto& shape = _boxShapes.emplace_back(
        std::make_unique<btBoxShape>(btVector3(box.halfExtents.x, box.halfExtents.y, box.halfExtents.z)));
    shape->setMargin(0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_friction = box.friction;
    info.m_startWorldTransform.setOrigin(btVector3(box.position.x, box.position.y, box.position.z));
    auto& o = _statics.emplace_back(std::make_unique<btRigidBody>(info));
    _world.addRigidBody(o.get(), box.group, box.mask);
  }
  /// A sphere at `position` with `velocity`; in the world unless `inWorld` is false (AddToWorld later).
  btRigidBody& AddSphere(const BareSphere& s, engine::Vec3 position, engine::Vec3 velocity = engine::Vec3(0),
                         bool inWorld = true) {
    btSphereShape& shape = SphereShape(s.radius);
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
    info.m_friction = s.friction;
    auto& b = _bodies.emplace_back(std::make_unique<btRigidBody>(info));
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z)));
    if (s.continuous) {
      b->setCcdMotionThreshold(s.radius * 0.5f);
      b->setCcdSweptSphereRadius(s.radius * 0.8f);
    }
    if (s.freezeRotation) b->setAngularFactor(0);
    b->setDamping(s.linearDamping, s.angularDamping);
    b->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
    if (inWorld) _world.addRigidBody(b.get(), 1, -1);
    return *b;
  }
  void AddToWorld(btRigidBody& body) { _world.addRigidBody(&body, 1, -1); }
  void RemoveFromWorld(btRigidBody& body) { _world.removeRigidBody(&body); }

  /// Wakes every sphere and gives it `v`.
  void SetVelocity(engine::Vec3 v) {
    for (auto& b : _bodies) {
      b->activate(true);
      b->setLinearVelocity(btVector3(v.x, v.y, v.z));
    }
  }
  void Step(float dt) { _world.stepSimulation(dt, 0, dt); }
  btDiscreteDynamicsWorld& World() { return _world; }
  int Awake() const {
    int n = 0;
    for (auto& b : _bodies) n += b->isActive();
    return n;
  }

 private:
  btSphereShape& SphereShape(float radius) {
    for (auto& s : _sphereShapes)
      if (s->getRadius() == radius) return *s;
    return *_sphereShapes.emplace_back(std::make_unique<btSphereShape>(radius));
  }

  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world;
  std::vector<std::unique_ptr<btBoxShape>> _boxShapes;
  std::vector<std::unique_ptr<btSphereShape>> _sphereShapes;
  std::vector<std::unique_ptr<btRigidBody>> _statics;
  std::vector<std::unique_ptr<btRigidBody>> _bodies;
};

}  // namespace bench
