/*
 * Provides free functions for a shooter's prediction wait, its container, its line and its fired
 * copies.
 */
#include "physics_prediction/ShooterSteps.h"

#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"

namespace prediction::shooter {

// A rate of 30 gives about 0.033 s; the division is in float, since 1 / 30 in integers would be 0.
float PredictionPeriod(int rate) { return 1.0f / float(rate); }

engine::Transform& CreateContainer(engine::Engine& engine) {
  return engine.CreateObject("Projectiles Container").GetTransform();
}

void DrawTimeline(engine::LineRenderer* line, const PredictionTimeline* timeline) {
  if (!line) return;
  const int count = timeline ? int(timeline->Count()) : 0;
  // Sized before the points are set; a count of 0 clears the path drawn earlier.
  line->SetPositionCount(count);
  for (int i = 0; i < count; ++i) line->SetPosition(i, (*timeline)[std::size_t(i)].Position());
}

engine::GameObject& FireCopy(engine::Engine& engine, const engine::GameObject& projectile, engine::Transform* container) {
  engine::GameObject& copy = engine.Instantiate(projectile);
  if (container) copy.GetTransform().SetParent(container, true);
  return copy;
}

}  // namespace prediction::shooter
