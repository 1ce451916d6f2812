#pragma once
#include "engine/physics3d/Collider.h"

namespace engine {

/// A sphere of `radius` around the centre, scaled by the largest axis of the world scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  float Radius() const { return radius; }
  void SetRadius(float r);
  static void Register(ComponentRegistry& registry);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
};

}  // namespace engine
