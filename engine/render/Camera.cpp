#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/Engine.h"

namespace engine {

float Camera::Aspect() const {
  const Screen& s = GetEngine().GetScreen();
  return s.height > 0 && s.width > 0 ? float(s.width) / float(s.height) : 1.0f;
}

Camera* Camera::Main(Engine& engine) {
  const auto isMain = [](const Camera* c) { return c->GetGameObject().CompareTag("MainCamera") && c->IsActiveAndEnabled(); };
  // Mostly one camera carries the tag, and then the hierarchy order has nothing to decide. Asked for
  // by every billboard every frame, so the cameras are visited where they are filed, not copied out.
  Camera* found = nullptr;
  int count = 0;
  engine.ForEachUnordered<Camera>([&](Camera* c) {
    if (isMain(c)) {
      found = c;
      ++count;
    }
  });
  if (count <= 1) return found;
  for (Camera* c : engine.FindAll<Camera>())
    if (isMain(c)) return c;
  return nullptr;
}

float Camera::HalfHeightAt(float depth) const { return depth * std::tan(fieldOfView * 0.5f * kDegToRad); }

Vec3 Camera::ScreenToWorldPoint(Vec3 p) const {
  const Screen& s = GetEngine().GetScreen();
  float w = s.width > 0 ? float(s.width) : 1.0f, h = s.height > 0 ? float(s.height) : 1.0f;
  float ndcX = 2 * p.x / w - 1, ndcY = 2 * p.y / h - 1;
  float halfH = HalfHeightAt(p.z);
  Vec3 view(ndcX * halfH * Aspect(), ndcY * halfH, p.z);
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * view;
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
  const Transform& t = GetTransform();
  Vec3 view = glm::inverse(t.Rotation()) * (worldPoint - t.Position());
  // A point in the camera's own plane has no finite projection; push it off the plane instead of dividing by zero.
  float depth = std::abs(view.z) < 1e-6f ? (view.z < 0 ? -1e-6f : 1e-6f) : view.z;
  float halfH = HalfHeightAt(depth);
  float ndcX = view.x / (halfH * Aspect()), ndcY = view.y / halfH;
  const Screen& s = GetEngine().GetScreen();
  return {(ndcX + 1) * 0.5f * float(s.width), (ndcY + 1) * 0.5f * float(s.height), view.z};
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
  Vec3 nearPoint = ScreenToWorldPoint(Vec3(screenPoint, nearClipPlane));
  Vec3 farPoint = ScreenToWorldPoint(Vec3(screenPoint, nearClipPlane + 1));
  return Ray{nearPoint, Normalized(farPoint - nearPoint)};
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  Mat4 pose = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
  float f = 1.0f / std::tan(fieldOfView * 0.5f * kDegToRad);
  float n = nearClipPlane, fa = farClipPlane;
  Mat4 p(0);
  p[0][0] = f / Aspect();
  p[1][1] = f;
  p[2][2] = (fa + n) / (fa - n);
  p[2][3] = 1;  // clip w is the depth along +Z
  p[3][2] = -2 * fa * n / (fa - n);
  return p;
}

}  // namespace engine
