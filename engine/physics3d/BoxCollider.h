#pragma once
#include "engine/physics3d/Collider.h"

namespace engine {

/// A box of `size` (full extents along the object's axes) around the centre.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  Vec3 Size() const { return size; }
  void SetSize(Vec3 s);
  static void Register(ComponentRegistry& registry);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
};

}  // namespace engine
