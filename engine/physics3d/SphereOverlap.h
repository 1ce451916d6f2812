#pragma once
// Whether a sphere overlaps one collision object, worked out from the geometry of the common shapes
// (box, sphere, capsule) instead of through the narrowphase. The shapes are taken as the narrowphase
// sees them: the core shape grown by its collision margin.
#include <optional>

#include "engine/core/Math.h"

class btCollisionObject;

namespace engine {

/// True when the sphere overlaps or touches the object's shape, false when it is clear of it, and no
/// answer for shapes other than a box, a sphere or a capsule (ask the narrowphase then).
std::optional<bool> SphereOverlapsShape(const btCollisionObject& object, Vec3 centre, float radius);

}  // namespace engine
