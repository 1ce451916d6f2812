#pragma once
// The entry point of the prediction library. Marked objects (PredictionObject) get stripped copies in
// private physics scenes; a run (Simulate) puts every copy where its original is, steps the private
// worlds a number of fixed steps while the recorders sample, and then raises OnSimulate so that
// drawers redraw. The private scenes, the registries and the events live as long as the process.
//
// The parts, each in its own header:
//   PredictionScenes.h   PredictionSystem::Scenes: the private scenes and their controllers
//   PredictionObjects.h  PredictionSystem::Objects: the original-to-clone registry and anchoring
//   PredictionClone.h    PredictionSystem::Clone: making stripped copies
//   PredictionRecord.h   PredictionSystem::Record: object and template recordings
#include <functional>
#include <string_view>

#include "engine/scene/Scene.h"
#include "physics_prediction/PredictionEvent.h"
#include "physics_prediction/PredictionPhysicsMode.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace prediction {

class PredictionSystem {
 public:
  PredictionSystem() = delete;

  /// Prefix of the library's component-menu paths.
  static constexpr std::string_view Path = "Prediction System/";

  /// The completion event's handler: given the run's requested number of steps.
  using SimualateDelegate = std::function<void(int iterations)>;
  /// Raised at the end of every run with the run's `iterations`.
  static inline PredictionEvent<int> OnSimulate;

  /// One prediction run: anchor every clone to its original, prepare the recordings, then `iterations`
  /// times (none when below 1) step every loaded private world by the fixed step and sample; finish the
  /// recordings and raise OnSimulate. Nothing is restored afterwards.
  static void Simulate(int iterations);

  /// Start-up hook: binds the library to `engine` (the private scenes are made there) and subscribes
  /// the controllers to its scene-unloaded notification. Runs before the first scene loads; install it
  /// with InstallPrediction (PredictionComponents.h).
  static void OnLoad(engine::Engine& engine);

  /// Physics kind of an object from its colliders (inactive descendants included): 3D when the tree has
  /// a 3D collider, else 2D when it has a 2D one, else `fallback`.
  static PredictionPhysicsMode CheckPhysicsMode(const engine::GameObject& object);
  static PredictionPhysicsMode CheckPhysicsMode(const engine::GameObject& object, PredictionPhysicsMode fallback);

  /// The local physics mode a private scene of `mode` is created with; PredictionNotImplemented for
  /// any other value.
  static engine::LocalPhysicsMode ConvertPhysicsMode(PredictionPhysicsMode mode);

  class Scenes;
  class Objects;
  class Clone;
  class Record;
};

}  // namespace prediction
