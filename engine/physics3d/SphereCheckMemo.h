#pragma once
// One caller's last sphere check (a ball's ground check, say), so that the same check on a world where
// nothing moved answers without a query. Only a check that found a collider is remembered; the answer
// stands while that collider is still in the world and still passes the check's layers and trigger rule.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class PhysicsWorld3D;

class SphereCheckMemo {
 private:
  friend class PhysicsWorld3D;
  const PhysicsWorld3D* _world = nullptr;
  std::uint64_t _version = 0;
  Vec3 _centre{0};
  float _radius = 0;
  Ref<Collider> _found;
};

}  // namespace engine
