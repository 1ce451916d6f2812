#include "engine/physics3d/SphereOverlap.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {

namespace {

// The square of the distance from `p` to the segment from -half to +half along `axis`.
btScalar SquaredDistanceToSegment(const btVector3& p, int axis, btScalar half) {
  btVector3 nearest(0, 0, 0);
  nearest[axis] = std::clamp(p[axis], -half, half);
  return (p - nearest).length2();
}

btScalar Squared(btScalar x) { return x * x; }

}  // namespace

std::optional<bool> SphereOverlapsShape(const btCollisionObject& object, Vec3 centre, float radius) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape) return std::nullopt;
  // The centre in the shape's own frame: every shape below is centred on its object's origin.
  const btVector3 p = object.getWorldTransform().invXform(btVector3(centre.x, centre.y, centre.z));
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto* box = static_cast<const btBoxShape*>(shape);
      const btVector3 half = box->getHalfExtentsWithoutMargin();
      btVector3 outside(0, 0, 0);
      for (int i = 0; i < 3; ++i) outside[i] = std::max(btFabs(p[i]) - half[i], btScalar(0));
      return outside.length2() <= Squared(radius + box->getMargin());
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const auto* sphere = static_cast<const btSphereShape*>(shape);
      return p.length2() <= Squared(radius + sphere->getRadius());
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      return SquaredDistanceToSegment(p, capsule->getUpAxis(), capsule->getHalfHeight()) <=
             Squared(radius + capsule->getRadius());
    }
    default:
      return std::nullopt;
  }
}

}  // namespace engine
