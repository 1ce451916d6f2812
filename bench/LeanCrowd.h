#pragma once
// The lean side of the game frame: the frame's per-ball work written over plain arrays beside a bare
// Bullet world, as a hand-made entity layer would drive Bullet. Per ball: the controller's stop check,
// the ground check with its extra pull, the label turned to the camera, the children's world
// matrices; per frame: the closest ball to a goal. Sleeping balls are skipped where the result cannot
// change.
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

#include "BareBulletWorld.h"
#include "engine/core/Math.h"

namespace bench {

class LeanCrowd {
 public:
  /// `children`: each child's place under its ball (the ball template's local matrices).
  LeanCrowd(BareBulletWorld& world, std::vector<engine::Mat4> children, float stopVelocity)
      : _world(world), _children(std::move(children)), _stopVelocity(stopVelocity) {
    _probe.setCollisionShape(&_probeShape);
  }

  void Add(btRigidBody& body) {
    _bodies.push_back(&body);
    _positions.push_back(engine::Vec3(0));
    _grounded.push_back(false);
    _labels.push_back(engine::IdentityQuat());
    _childWorld.resize(_childWorld.size() + _children.size());
    Place(_bodies.size() - 1);
  }

  /// One frame of per-ball work, then the physics step.
  void Frame(float dt, engine::Quat camera, engine::Vec3 goal) {
    const bool cameraTurned = camera != _camera;
    _camera = camera;
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
      btRigidBody& b = *_bodies[i];
      const bool awake = b.isActive();
      if (awake) {
        const float speed = b.getLinearVelocity().length();
        if (speed <= _stopVelocity && speed != 0) {
          b.setLinearVelocity(btVector3(0, 0, 0));
          b.setAngularVelocity(btVector3(0, 0, 0));
        }
        _grounded[i] = Grounded(_positions[i] + engine::Vec3(0, -0.45f, 0));
        if (!_grounded[i]) b.applyCentralImpulse(btVector3(0, -200 * dt, 0));
      }
      if (awake || cameraTurned) _labels[i] = camera;
    }
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _positions.size(); ++i) {
      const float d = engine::Length(_positions[i] - goal);
      if (d <= nearest) {
        nearest = d;
        _closest = i;
      }
    }
    _world.Step(dt);
    for (std::size_t i = 0; i < _bodies.size(); ++i)
      if (_bodies[i]->isActive()) Place(i);
  }

  std::size_t Closest() const { return _closest; }

 private:
  // The ball's position from its body and its children's world matrices.
  void Place(std::size_t i) {
    const btTransform& t = _bodies[i]->getWorldTransform();
    const btVector3& o = t.getOrigin();
    _positions[i] = engine::Vec3(o.x(), o.y(), o.z());
    const btQuaternion r = t.getRotation();
    const engine::Mat4 ball =
        glm::translate(engine::Mat4(1), _positions[i]) * glm::mat4_cast(engine::Quat(r.w(), r.x(), r.y(), r.z()));
    engine::Mat4* out = &_childWorld[i * _children.size()];
    for (std::size_t c = 0; c < _children.size(); ++c) out[c] = ball * _children[c];
  }

  bool Grounded(engine::Vec3 at) {
    struct Found : btCollisionWorld::ContactResultCallback {
      bool any = false;
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        any = true;
        return 0;
      }
    } found;
    found.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    found.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
    _probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    _world.World().contactTest(&_probe, found);
    return found.any;
  }

  BareBulletWorld& _world;
  std::vector<engine::Mat4> _children;
  float _stopVelocity;
  btSphereShape _probeShape{0.1f};
  btCollisionObject _probe;
  engine::Quat _camera{0, 0, 0, 0};
  std::size_t _closest = 0;
  std::vector<btRigidBody*> _bodies;
  std::vector<engine::Vec3> _positions;
  std::vector<bool> _grounded;
  std::vector<engine::Quat> _labels;
  std::vector<engine::Mat4> _childWorld;
};

}  // namespace bench
