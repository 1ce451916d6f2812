/*
 * Holds the controllers of the two private physics scenes and the engine those scenes are created
 * in. Prepare has to come first: it binds the engine and subscribes both controllers to its unload
 * notification. From then on Validate creates a scene when it is needed and Simulate steps the
 * loaded ones. An unload marks the controller as not loaded and clears the registries, so the next
 * Validate creates a new scene.
 */
#include "physics_prediction/PredictionScenes.h"

#include <memory>

#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionErrors.h"
#include "physics_prediction/PredictionObjects.h"
#include "physics_prediction/PredictionRecord.h"

namespace prediction {

using engine::Engine;

namespace {

// Both controllers, made together on first use of the scenes: 2D first, then 3D.
struct Controllers {
  PredictionSystem::Scenes::Physics2DController physics2D;
  PredictionSystem::Scenes::Physics3DController physics3D;
};

Controllers& TheControllers() {
  static Controllers controllers;
  return controllers;
}

Engine* gEngine = nullptr;

// Lives in the engine the library is bound to: when that engine goes away the library forgets it
// instead of keeping a dangling pointer.
class EngineBinding final : public engine::EngineSystem {
 public:
  explicit EngineBinding(Engine& engine) : _engine(engine) {}
  ~EngineBinding() override {
    // The comparison matters when another engine was bound later: if A was bound and then B,
    // destroying A must leave the pointer to B in place.
    if (gEngine == &_engine) gEngine = nullptr;
  }

 private:
  Engine& _engine;
};

Engine& BoundOrThrow(const std::string& sceneName) {
  if (!gEngine)
    throw PredictionError("cannot create the scene '" + sceneName +
                          "': the prediction system is not installed in an engine (PredictionSystem::OnLoad)");
  return *gEngine;
}

}  // namespace

PredictionSystem::Scenes::Physics2DController& PredictionSystem::Scenes::Physics2D() { return TheControllers().physics2D; }
PredictionSystem::Scenes::Physics3DController& PredictionSystem::Scenes::Physics3D() { return TheControllers().physics3D; }

PredictionSystem::Scenes::Controller<>& PredictionSystem::Scenes::Get(PredictionPhysicsMode mode) {
  switch (mode) {
    case PredictionPhysicsMode::Physics3D: return Physics3D();
    case PredictionPhysicsMode::Physics2D: return Physics2D();
  }
  throw PredictionNotImplemented();
}

void PredictionSystem::Scenes::Prepare(Engine& engine) {
  // One binding per engine is enough, so preparing the same engine again does not add a second
  // one.
  if (!engine.GetSystem<EngineBinding>()) engine.AddSystem(std::make_unique<EngineBinding>(engine));
  gEngine = &engine;
  Physics2D().Prepare(engine);
  Physics3D().Prepare(engine);
}

void PredictionSystem::Scenes::Simulate(float time) {
  // The loaded test is needed because stepping a controller without a scene throws; with it, a run
  // that uses only 3D objects skips the 2D world.
  if (Physics2D().IsLoaded()) Physics2D().Simulate(time);
  if (Physics3D().IsLoaded()) Physics3D().Simulate(time);
}

Engine* PredictionSystem::Scenes::BoundEngine() { return gEngine; }

void PredictionSystem::Scenes::ClearRegistries() {
  PredictionSystem::Objects::Clear();
  PredictionSystem::Record::Clear();
}

// --- Controller ---

void PredictionSystem::Scenes::Controller<void>::Validate() {
  // Load is virtual, so this call also fetches the physics handle in the typed controllers.
  if (!_isLoaded) Load();
}

void PredictionSystem::Scenes::Controller<void>::Load() {
  if (_isLoaded) throw PredictionError(_id + " Already Loaded");
  // The flag is set only after the scene exists. If no engine is bound, this line throws and the
  // controller stays unloaded, so a later Validate can try again.
  _scene = &BoundOrThrow(_id).GetScenes().CreateScene(_id, LocalPhysicsMode());
  _isLoaded = true;
}

void PredictionSystem::Scenes::Controller<void>::ThrowNotLoaded() const {
  throw PredictionError("cannot step the physics world of '" + _id + "': the scene is not loaded");
}

void PredictionSystem::Scenes::Controller<void>::Prepare(Engine& engine) {
  // The listener keeps a plain pointer to the controller, which relies on the controllers being
  // statics that are never replaced.
  engine.GetScenes().AddSceneUnloadedListener([this](engine::Scene& scene) { UnloadCallback(scene); });
}

void PredictionSystem::Scenes::Controller<void>::UnloadCallback(engine::Scene& scene) {
  // Only a loaded controller can own the scene; a stale address that a new scene happens to reuse must
  // not clear the registries.
  if (!_isLoaded || _scene.Get() != &scene) return;
  _isLoaded = false;
  ClearRegistries();
}

// Load calls this right after creating the scene, to get the handle of that scene's own world from
// the bound engine.
engine::PhysicsScene3D PredictionSystem::Scenes::Physics3DController::GetPhysicsScene(engine::Scene& scene) {
  return engine::GetPhysics3D(BoundOrThrow(ID())).GetPhysicsScene(scene);
}

engine::PhysicsScene2D PredictionSystem::Scenes::Physics2DController::GetPhysicsScene(engine::Scene& scene) {
  return engine::GetPhysics2D(BoundOrThrow(ID())).GetPhysicsScene(scene);
}

}  // namespace prediction
