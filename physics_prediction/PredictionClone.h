#pragma once
// Makes the stripped copies the private scenes hold: a full copy of an object tree, moved into the
// private scene of a physics kind, keeping only what takes part in physics.
#include <functional>
#include <typeindex>
#include <unordered_set>

#include "physics_prediction/PredictionSystem.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace prediction {

class PredictionSystem::Clone {
 public:
  Clone() = delete;

  /// Asked about each component that no other rule keeps: true keeps it on the copy. Given the copy's
  /// root object and the component (which may sit on a descendant).
  using EvaluateComponentPersistenceDelegate = std::function<bool(engine::GameObject& root, engine::Component& component)>;

  /// Raised while a copy is made, so components created as part of it know they sit on a clone.
  static bool Flag() { return _flag; }
  /// Component types kept on copies, by exact type (a derived type does not count). Starts with the
  /// transform and the 3D and 2D bodies; callers may add to it.
  static std::unordered_set<std::type_index>& PersistentComponents();
  static inline EvaluateComponentPersistenceDelegate EvaluateComponentPersistence;

  /// A stripped copy of `source`, named as the source, in the private scene of `mode` (created if
  /// needed). PredictionNotImplemented for an unknown kind. The flag is lowered however the copy ends.
  static engine::GameObject& Retrieve(const engine::GameObject& source, PredictionPhysicsMode mode);

 private:
  /// Destroys, at once, every component of `copy`'s tree (inactive parts included) that is not a
  /// collider, not marked persistent, not of a persistent type and not kept by the evaluator.
  static void DestoryAllNonPersistentComponents(engine::GameObject& copy);

  static inline bool _flag = false;
};

}  // namespace prediction
