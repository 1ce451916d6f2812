/*
 * Connects the prediction library to an engine in two stages: component types enter the registry
 * immediately, while PredictionSystem::OnLoad is left for start-up.
 */
#include "physics_prediction/PredictionComponents.h"

#include "engine/runtime/Engine.h"
#include "physics_prediction/PatrolMover.h"
#include "physics_prediction/PredictionObject.h"
#include "physics_prediction/PredictionSystem.h"
#include "physics_prediction/ProjectileShooter2D.h"
#include "physics_prediction/ProjectileShooter3D.h"
#include "physics_prediction/ReloadSceneOnKey.h"
#include "physics_prediction/TrajectoryPredictionDrawer.h"

namespace prediction {

void RegisterPredictionComponents(engine::ComponentRegistry& registry) {
  // A component type missing from this list would be unknown to scene files and copies.
  PredictionObject::Register(registry);
  TrajectoryPredictionDrawer::Register(registry);
  ProjectileShooter3D::Register(registry);
  ProjectileShooter2D::Register(registry);
  ReloadSceneOnKey::Register(registry);
  PatrolMover::Register(registry);
}

void InstallPrediction(engine::Engine& engine) {
  RegisterPredictionComponents(engine.GetRegistry());
  // The hook receives the engine as an argument, so the lambda captures nothing.
  engine.AddStartupHook([](engine::Engine& e) { PredictionSystem::OnLoad(e); });
}

}  // namespace prediction
