#pragma once
#include <vector>

#include "engine/physics3d/Collider.h"

namespace engine {

/// The convex hull of `points` (object space, offset by the centre): ramps, wedges and other solids.
class ConvexCollider : public Collider {
 public:
  std::vector<Vec3> points;
  void SetPoints(std::vector<Vec3> p);
  static void Register(ComponentRegistry& registry);

 protected:
  bool HasShape() const override { return !points.empty(); }
  /// Throws std::invalid_argument for one to three points.
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
};

}  // namespace engine
