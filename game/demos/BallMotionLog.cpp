/*
 * Compares the body's speed with two thresholds after the frame's updates and logs a line only
 * when the remembered state flips.
 */
#include "game/demos/BallMotionLog.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Rigidbody.h"
#include "game/common/SceneChecks.h"

namespace game {

namespace {
std::string Point(engine::Vec3 p) {
  // snprintf cuts the text at 63 characters and still terminates it, so huge coordinates come out
  // shortened.
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
  return text;
}
}  // namespace

void BallMotionLog::OnAfterAllUpdates() {
  const engine::Rigidbody* body = GetGameObject().GetComponent<engine::Rigidbody>();
  if (!body) return;
  const float speed = engine::Length(body->Velocity());
  // Two thresholds keep the log from flickering. With the defaults, a resting body must exceed 0.5
  // to be moving and then stays so until it drops below 0.05; at 0.2 either state is kept.
  const bool moving = _moving ? speed >= restingSpeed : speed > movingSpeed;
  if (moving == _moving) return;
  _moving = moving;
  const std::string frame = std::to_string(GetEngine().GetTime().FrameCount());
  const std::string& name = GetGameObject().Name();
  const std::string at = Point(GetTransform().Position());
  engine::Log::Info(moving ? name + ": starts moving at frame " + frame + " from " + at
                           : name + ": comes to rest at frame " + frame + " at " + at);
}

void BallMotionLog::Register(engine::ComponentRegistry& registry) {
  registry.Add<BallMotionLog>("BallMotionLog")
      .Check(&BallMotionLog::CheckSceneData)
      .Field("movingSpeed", &BallMotionLog::movingSpeed)
      .Field("restingSpeed", &BallMotionLog::restingSpeed);
}

void BallMotionLog::CheckSceneData(engine::SceneDataCheck& check) const { checks::NeedsBody(*this, check); }

}  // namespace game
