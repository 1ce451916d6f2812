/*
 * Builds, decomposes and blends rotations on top of GLM, with a few vector and colour helpers.
 * Angles come in and go out as degrees and turn into radians only around the trigonometric calls.
 * Degenerate input, such as a zero axis or parallel vectors, is caught by a length or dot product
 * test before the division it would spoil. RotateTowards works out the step as a fraction and
 * leaves the blending to SlerpUnclamped.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return IdentityQuat();
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat EulerZXY(Vec3 degrees) {
  Quat qx = AngleAxis(degrees.x, Vec3(1, 0, 0));
  Quat qy = AngleAxis(degrees.y, Vec3(0, 1, 0));
  Quat qz = AngleAxis(degrees.z, Vec3(0, 0, 1));
  // z is applied first, so it is the rightmost factor.
  return qy * qx * qz;
}

Vec3 ToEulerZXY(Quat q) {
  // Rotation matrix of R = Ry * Rx * Rz; column-major in GLM: m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[2][1] (row 1, col 2) = -sin(x)
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Both atan2 pairs share the factor cos(x), which cancels while it is clear of zero. At the
  // limit x is about 89.2 degrees and cos(x) about 0.014.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float rad) {
    float d = std::fmod(rad * kRadToDeg, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which this turns into 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float flen = glm::length(forward);
  if (flen < 1e-6f) return IdentityQuat();
  Vec3 f = forward / flen;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // up parallel to forward: pick any perpendicular up.
    Vec3 alt = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    r = glm::cross(alt, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing acos out of
  // its domain.
  float d = std::min(std::abs(Dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float cosTheta = Dot(a, b);
  // Negating one side keeps the rotation but takes the shorter arc.
  if (cosTheta < 0) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // Near zero angle sin(theta) would be a tiny divisor, so a normalised straight blend stands in.
  if (cosTheta > 0.9999f) {
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(r);
  }
  float theta = std::acos(std::min(cosTheta, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  Quat r(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
  return glm::normalize(r);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float d = std::min(std::abs(Dot(from, to)), 1.0f);
  if (d > 0.999999f) return to;
  float angle = 2.0f * std::acos(d) * kRadToDeg;
  if (angle == 0.0f) return to;
  // For rotations 90 degrees apart and a limit of 30, t is 1/3.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float sq = glm::dot(d, d);
  // Squaring loses the sign, so a negative maxDelta is kept out of this test and moves away from
  // the target below.
  if (sq == 0.0f || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
  float len = std::sqrt(sq);
  return current + d / len * maxDelta;
}

float Length(Vec3 v) { return glm::length(v); }
float SqrLength(Vec3 v) { return glm::dot(v, v); }
Vec3 Normalized(Vec3 v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec3(0);
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
