#pragma once
// Draws one of the built-in primitive shapes, unit-sized in the object's local space, in one colour, or
// the convex hull of a list of points (the same points a ConvexCollider takes, so a ramp is drawn as it
// collides). Hiding an object is its active flag; the renderer's own switch only turns the drawing off.
#include <string>
#include <vector>

#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// The built-in shapes: unit sphere (diameter 1), unit cube, cylinder and capsule (diameter 1, height 2),
/// a 10 x 10 plane in local XZ facing +Y, and a 1 x 1 quad in local XY facing -Z.
enum class PrimitiveType { Sphere = 0, Cube = 1, Cylinder = 2, Capsule = 3, Plane = 4, Quad = 5 };

template <>
struct EnumValues<PrimitiveType> {
  static constexpr PrimitiveType list[] = {PrimitiveType::Sphere,   PrimitiveType::Cube,  PrimitiveType::Cylinder,
                                           PrimitiveType::Capsule, PrimitiveType::Plane, PrimitiveType::Quad};
};

class MeshRenderer : public Behaviour {
 public:
  PrimitiveType primitive = PrimitiveType::Cube;
  Color color;
  /// When not empty, the convex hull of these points (object space) is drawn instead of the primitive.
  std::vector<Vec3> points;
  /// A PNG under assets/ (for example "textures/arrow.png") drawn unlit on a Quad or a Plane, tinted by
  /// `color`; empty: flat colour.
  std::string texture;
};

}  // namespace engine
