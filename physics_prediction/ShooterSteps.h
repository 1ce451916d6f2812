#pragma once
// The parts both sample shooters share: the button, the prediction routine's wait, drawing a timeline,
// firing a copy under the container.
#include "engine/input/Input.h"
#include "physics_prediction/PredictionTimeline.h"

namespace engine {
class Engine;
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace prediction::shooter {

/// The mouse button number of a mouse key code (Mouse0 is button 0).
constexpr int ButtonOf(engine::KeyCode key) { return int(key) - int(engine::KeyCode::Mouse0); }

/// Seconds between predictions at `rate` runs a second (infinite for 0: no prediction ever runs).
float PredictionPeriod(int rate);

/// Makes a root object named "Projectiles Container" in the active scene.
engine::Transform& CreateContainer(engine::Engine& engine);

/// The line gets one point per coordinate of `timeline` (none without a timeline).
void DrawTimeline(engine::LineRenderer* line, const PredictionTimeline* timeline);

/// A full copy of `projectile` in the active scene, put under `container` keeping its world pose.
engine::GameObject& FireCopy(engine::Engine& engine, const engine::GameObject& projectile, engine::Transform* container);

}  // namespace prediction::shooter
