#pragma once
// The registry of marked originals and their clones, and the anchoring that starts every run.
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "physics_prediction/PredictionSystem.h"

namespace engine {
class Rigidbody;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace prediction {

class PredictionObject;

class PredictionSystem::Objects {
 public:
  Objects() = delete;

  /// One registered original and its clone. The registry owns neither: the engine does.
  struct Pair {
    engine::Ref<PredictionObject> original;
    engine::Ref<PredictionObject> clone;
  };
  /// Every pair, in the order the originals were registered.
  static const std::vector<Pair>& Collection();

  /// Makes a clone of `target` in the private scene of `mode`, pairs the two and returns the clone.
  /// A target that is registered already fails with PredictionError (its new copy stays).
  static PredictionObject& Add(PredictionObject& target, PredictionPhysicsMode mode);
  /// Forgets `target`'s pair and destroys its clone at the end of the frame; false when not registered.
  static bool Remove(PredictionObject& target);
  /// Puts every clone where its original is: pose, local scale and body motion.
  static void Anchor();

 private:
  friend class PredictionSystem::Scenes;
  /// Forgets every pair; nothing is destroyed.
  static void Clear();
  static void AnchorTransform(const engine::Transform& original, engine::Transform& copy);
  static void AnchorRigidbody(const engine::Rigidbody& original, engine::Rigidbody& copy);
  static void AnchorRigidbody2D(const engine::Rigidbody2D& original, engine::Rigidbody2D& copy);
};

}  // namespace prediction
