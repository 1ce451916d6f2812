#pragma once
// Vectors, rotations and colours, and the rotation helpers the game and the prediction library use.
// Conventions: +X right, +Y up, +Z forward; angles in the public API are degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // stored x, y, z, w; constructed as Quat(w, x, y, z)
using Mat4 = glm::mat4;

/// A colour as red, green, blue and alpha floats.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 1.0f / kRadToDeg;

/// The identity rotation.
inline Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

/// Rotation by `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, Vec3 axis);

/// Rotation from Euler angles in degrees, applied about z first, then x, then y.
Quat EulerZXY(Vec3 degrees);

/// Euler angles in degrees (x, y, z) of a rotation, inverse of EulerZXY; each in [0, 360).
Vec3 ToEulerZXY(Quat q);

/// Rotation whose forward (+Z) axis points along `forward` and whose up lies in the plane of `forward` and `up`.
/// Returns the identity for a zero `forward`; falls back to another up when the two are parallel.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

/// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);

/// Spherical interpolation that does not clamp t to [0, 1].
Quat SlerpUnclamped(Quat a, Quat b, float t);

/// Turns `from` toward `to` by at most `maxDegrees`, as the shooters aim: equal rotations
/// (|dot| > 0.999999) give `to`, otherwise an unclamped slerp by min(1, maxDegrees / angle).
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

/// Moves `current` toward `target` by at most `maxDelta`.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

float Dot(Quat a, Quat b);
float Length(Vec3 v);
float SqrLength(Vec3 v);
Vec3 Normalized(Vec3 v);  // zero for vectors shorter than 1e-5

/// Component-wise lerp of colours, t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

}  // namespace engine
