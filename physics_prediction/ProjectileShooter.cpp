#include "physics_prediction/ProjectileShooter.h"

#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/TrajectoryPredictionDrawer.h"
#include "physics_prediction/WhileAlive.h"

namespace prediction {

namespace {

/// The mouse button number of a mouse key code (Mouse0 is button 0).
constexpr int ButtonOf(engine::KeyCode key) { return int(key) - int(engine::KeyCode::Mouse0); }

}  // namespace

void ProjectileShooter::OnFirstFrame() {
  _instanceContainer = &GetEngine().CreateObject("Projectiles Container").GetTransform();
  StartRoutine(Procedure());
}

void ProjectileShooter::OnEveryFrame() {
  const engine::Input& input = GetEngine().GetInput();
  LookAtMouse();
  if (input.GetMouseButtonDown(ButtonOf(Key)))
    _timeline = PredictionSystem::Record::Templates::Add(*projectile, WhileAlive(*this, &ProjectileShooter::Launch));
  if (input.GetMouseButtonUp(ButtonOf(Key))) PredictionSystem::Record::Templates::Remove(_timeline);
  Shoot();
}

void ProjectileShooter::OnDestroy() {
  // A shooter gone while its button is held takes its recording, and the private copy, with it.
  PredictionSystem::Record::Templates::Remove(_timeline);
}

engine::Routine ProjectileShooter::Procedure() {
  for (;;) {
    // With a rate of 0 the wait is endless: no prediction ever runs.
    co_await engine::Wait{1.0f / float(prediction.rate)};
    Predict();
  }
}

void ProjectileShooter::Predict() {
  if (!GetEngine().GetInput().GetMouseButton(ButtonOf(Key))) return;
  PredictionSystem::Simulate(prediction.iterations);
  TrajectoryPredictionDrawer::ShowAll();
  engine::LineRenderer* line = prediction.Line();
  if (!line) return;
  // A button held since before the first frame made no recording: nothing to draw.
  const int count = _timeline ? int(_timeline->Count()) : 0;
  line->SetPositionCount(count);
  for (int i = 0; i < count; ++i) line->SetPosition(i, (*_timeline)[std::size_t(i)].Position());
}

void ProjectileShooter::Shoot() {
  if (!GetEngine().GetInput().GetMouseButtonUp(ButtonOf(Key))) return;
  if (engine::LineRenderer* line = prediction.Line()) line->SetPositionCount(0);
  engine::GameObject& copy = GetEngine().Instantiate(*projectile);
  if (engine::Transform* container = InstanceContainer()) copy.GetTransform().SetParent(container, true);
  Launch(copy);
  TrajectoryPredictionDrawer::HideAll();
}

}  // namespace prediction
