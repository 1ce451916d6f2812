#pragma once
// The private prediction scenes: "Prediction 2D" and "Prediction 3D", each owning a physics world of its
// own that moves only when a run steps it. A controller creates its scene on demand (Validate) and
// forgets it when the engine reports the scene unloaded, which also clears both registries.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/scene/Scene.h"
#include "physics_prediction/PredictionSystem.h"

namespace prediction {

class PredictionSystem::Scenes {
 public:
  Scenes() = delete;

  /// The stem of both scene names.
  static constexpr std::string_view ID = "Prediction";

  template <class TPhysics = void>
  class Controller;
  class Physics2DController;
  class Physics3DController;

  /// Both controllers are made on first use, 2D first, and live as long as the process.
  static Physics2DController& Physics2D();
  static Physics3DController& Physics3D();

  /// The controller of `mode`; PredictionNotImplemented for any other value.
  static Controller<>& Get(PredictionPhysicsMode mode);

 private:
  friend class PredictionSystem;
  /// Prepares both controllers for `engine`, 2D first.
  static void Prepare(engine::Engine& engine);
  /// Steps every loaded private world once by `time` seconds: 2D first, then 3D.
  static void Simulate(float time);
  /// The engine the private scenes are made in (nullptr before OnLoad or once that engine is gone).
  static engine::Engine* BoundEngine();
  /// Forgets every original-clone pair and every recording (a private scene unloaded).
  static void ClearRegistries();
};

/// The scene-level part every controller shares.
template <>
class PredictionSystem::Scenes::Controller<void> {
 public:
  virtual ~Controller() = default;

  /// The name of the scene to create.
  const std::string& ID() const { return _id; }
  /// The scene Load created; empty once that scene is gone.
  engine::Scene* Scene() const { return _scene.Get(); }
  bool IsLoaded() const { return _isLoaded; }
  /// The kind of physics world the scene is created with.
  virtual engine::LocalPhysicsMode LocalPhysicsMode() const = 0;
  /// Creates the scene unless it is loaded.
  void Validate();
  /// Advances this controller's physics world once by `step` seconds; PredictionError when its
  /// scene is not loaded.
  virtual void Simulate(float step) = 0;

 protected:
  explicit Controller(std::string id) : _id(std::move(id)) {}
  /// Creates the private scene; PredictionError "<ID> Already Loaded" when it is loaded already.
  virtual void Load();
  /// PredictionError: this controller's world cannot be stepped, its scene is not loaded.
  [[noreturn]] void ThrowNotLoaded() const;

 private:
  friend class PredictionSystem::Scenes;
  /// Subscribes UnloadCallback to the scene-unloaded notification of `engine` (never removed).
  void Prepare(engine::Engine& engine);
  /// Reacts to the unloading of `scene`: when it is this controller's scene, both registries are cleared.
  void UnloadCallback(engine::Scene& scene);

  std::string _id;
  engine::Ref<engine::Scene> _scene;
  bool _isLoaded = false;
};

/// A controller over one kind of physics-world handle.
template <class TPhysics>
class PredictionSystem::Scenes::Controller : public Controller<void> {
 public:
  /// The handle of the scene's own physics world, as the engine gave it to Load: it reads empty
  /// (IsValid() is false) before the first Load and once the scene is gone.
  TPhysics Physics() const { return _physics; }

 protected:
  using Controller<void>::Controller;
  virtual TPhysics GetPhysicsScene(engine::Scene& scene) = 0;
  /// The handle to step; PredictionError when its world is not there (never loaded, or unloaded).
  TPhysics LoadedPhysics() const {
    if (!_physics.IsValid()) ThrowNotLoaded();
    return _physics;
  }
  void Load() override {
    Controller<void>::Load();
    _physics = GetPhysicsScene(*Scene());
  }

 private:
  TPhysics _physics;
};

class PredictionSystem::Scenes::Physics3DController final : public Controller<engine::PhysicsScene3D> {
 public:
  Physics3DController() : Controller<engine::PhysicsScene3D>(std::string(Scenes::ID) + " 3D") {}
  engine::LocalPhysicsMode LocalPhysicsMode() const override { return engine::LocalPhysicsMode::Physics3D; }
  void Simulate(float step) override { LoadedPhysics().Simulate(step); }

 protected:
  engine::PhysicsScene3D GetPhysicsScene(engine::Scene& scene) override;
};

class PredictionSystem::Scenes::Physics2DController final : public Controller<engine::PhysicsScene2D> {
 public:
  Physics2DController() : Controller<engine::PhysicsScene2D>(std::string(Scenes::ID) + " 2D") {}
  engine::LocalPhysicsMode LocalPhysicsMode() const override { return engine::LocalPhysicsMode::Physics2D; }
  /// The 2D step's success flag is of no use here.
  void Simulate(float step) override { LoadedPhysics().Simulate(step); }

 protected:
  engine::PhysicsScene2D GetPhysicsScene(engine::Scene& scene) override;
};

}  // namespace prediction
