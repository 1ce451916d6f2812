#pragma once
// A perspective camera. The camera looks along its object's +Z axis, +X is right and +Y up on screen.
// Screen points are pixels from the bottom-left corner of the screen; a screen point's z is the distance
// along the camera's forward axis.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Behaviour {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  /// Screen width over height (1 for an empty screen).
  float Aspect() const;

  /// The enabled camera on the first active object tagged "MainCamera", in hierarchy order; nullptr if none.
  static Camera* Main(Engine& engine);

  /// The world point under screen point (x, y) at distance z along the camera's forward axis.
  Vec3 ScreenToWorldPoint(Vec3 screenPointWithDepth) const;
  /// The screen point (pixels) of a world point; z is its distance along the forward axis (negative behind).
  Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
  /// The ray from the near plane through a screen point, away from the camera.
  Ray ScreenPointToRay(Vec2 screenPoint) const;

  /// World to view space; view space has +Z forward, +Y up, +X right (scale of the object is ignored).
  Mat4 ViewMatrix() const;
  /// View to clip space, for depth along +Z; normalised depth runs from -1 (near) to 1 (far).
  Mat4 ProjectionMatrix() const;

 private:
  float HalfHeightAt(float depth) const;
};

}  // namespace engine
