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

/// How a mesh is shaded. Plain: lit in its colour. The others take their colours from the course's
/// Atmosphere, tinted by the mesh's colour: Grass (mown where the ground mask says), Lava (unlit, glowing
/// and flowing), Glow (lit, with a pulsing rim), Wall (a lighter cap on top, courses of stone on the sides).
enum class Surface { Plain = 0, Grass = 1, Lava = 2, Glow = 3, Wall = 4 };

template <>
struct EnumValues<Surface> {
  static constexpr Surface list[] = {Surface::Plain, Surface::Grass, Surface::Lava, Surface::Glow, Surface::Wall};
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
  Surface surface = Surface::Plain;
};

}  // namespace engine
