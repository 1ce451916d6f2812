#include "game/ball/AimAlongView.h"

#include <cmath>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"

namespace game {
namespace {

// The heading of a direction on the ground, as a unit (x, z); none for a direction (nearly) vertical.
std::optional<engine::Vec2> GroundHeading(engine::Vec3 d) {
  const engine::Vec2 flat{d.x, d.z};
  const float length = glm::length(flat);
  if (length < 1e-4f) return std::nullopt;
  return flat / length;
}

std::optional<engine::Vec3> ViewForward(engine::Engine& engine) {
  if (engine::VirtualCamera* live = engine::VirtualCameraRig::FindLive(engine))
    return live->GetGameObject().GetTransform().Forward();
  if (engine::Camera* main = engine::Camera::Main(engine)) return main->GetGameObject().GetTransform().Forward();
  return std::nullopt;
}

}  // namespace

float TurnAimAlongView(engine::Engine& engine, engine::Transform& pivot) {
  engine::Transform* ball = pivot.Parent();
  engine::Transform* tip = pivot.GetChild(1);
  const std::optional<engine::Vec3> forward = ViewForward(engine);
  if (!ball || !tip || !forward) return 0;
  const std::optional<engine::Vec2> aim = GroundHeading(tip->Position() - ball->Position());
  const std::optional<engine::Vec2> view = GroundHeading(*forward);
  if (!aim || !view) return 0;
  // The turn about +Y that takes the aim onto the view: +90 degrees takes +Z to +X.
  const float cross = aim->y * view->x - aim->x * view->y;
  const float degrees = glm::degrees(std::atan2(cross, glm::dot(*aim, *view)));
  if (std::abs(degrees) <= kAimAlongViewTolerance) return 0;
  pivot.Rotate(engine::Vec3(0, degrees, 0), engine::Space::World);
  return degrees;
}

}  // namespace game
