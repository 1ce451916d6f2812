/*
 * Runs one prediction from start to finish and tells which physics kind an object belongs to. A
 * run anchors and prepares first, alternates fixed steps with samples, then finishes the
 * recordings before it raises the event, so subscribers meet finished recordings. OnLoad supplies
 * the engine the steps need, so it has to come before a run that steps.
 */
#include "physics_prediction/PredictionSystem.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionErrors.h"
#include "physics_prediction/PredictionObjects.h"
#include "physics_prediction/PredictionRecord.h"
#include "physics_prediction/PredictionScenes.h"

namespace prediction {

void PredictionSystem::Simulate(int iterations) {
  Objects::Anchor();
  Record::Prepare();
  for (int i = 0; i < iterations; ++i) {
    // Looked up inside the loop, so a run of 0 steps skips this check and goes on to finish and
    // raise the event.
    engine::Engine* engine = Scenes::BoundEngine();
    if (!engine) throw PredictionError("cannot step the prediction scenes: the prediction system is not installed in an engine (PredictionSystem::OnLoad)");
    Scenes::Simulate(engine->GetTime().FixedDeltaTime());
    Record::Iterate();
  }
  Record::Finish();
  if (OnSimulate.HasSubscribers()) OnSimulate.Invoke(iterations);
}

void PredictionSystem::OnLoad(engine::Engine& engine) {
  Scenes::Prepare(engine);
}

PredictionPhysicsMode PredictionSystem::CheckPhysicsMode(const engine::GameObject& object) {
  return CheckPhysicsMode(object, PredictionPhysicsMode::Physics3D);
}

PredictionPhysicsMode PredictionSystem::CheckPhysicsMode(const engine::GameObject& object, PredictionPhysicsMode fallback) {
  if (object.GetComponentInChildren<engine::Collider>(true)) return PredictionPhysicsMode::Physics3D;
  if (object.GetComponentInChildren<engine::Collider2D>(true)) return PredictionPhysicsMode::Physics2D;
  return fallback;
}

engine::LocalPhysicsMode PredictionSystem::ConvertPhysicsMode(PredictionPhysicsMode mode) {
  switch (mode) {
    case PredictionPhysicsMode::Physics2D: return engine::LocalPhysicsMode::Physics2D;
    case PredictionPhysicsMode::Physics3D: return engine::LocalPhysicsMode::Physics3D;
  }
  // Reached by a value that matches neither case, such as one cast from an integer.
  throw PredictionNotImplemented();
}

}  // namespace prediction
