#pragma once
#include "engine/physics3d/Collider.h"

namespace engine {

/// A capsule of `radius` and total `height` (caps included) along the axis `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);
  static void Register(ComponentRegistry& registry);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
};

}  // namespace engine
