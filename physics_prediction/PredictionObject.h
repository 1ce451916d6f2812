#pragma once
// Marks an object for prediction. An original (made while no copy is being made) gets a stripped clone
// in the private scene of its physics kind at once; the clone follows the original's active state and
// is destroyed with it. Before every run the clone is put where the original is.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "physics_prediction/IPredictionPersistantObject.h"
#include "physics_prediction/PredictionPhysicsMode.h"
#include "physics_prediction/PredictionSystem.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
class Rigidbody;
class Rigidbody2D;
}  // namespace engine

namespace prediction {

class PredictionObject final : public engine::Behaviour, public IPredictionPersistantObject {
 public:
  /// Runs before components of the default order, so the clone exists before they start.
  static constexpr int ExectionOrder = -200;

  /// Editor-set physics kind.
  PredictionPhysicsMode mode = PredictionPhysicsMode::Physics3D;

  PredictionObject() = default;
  /// A marker of the given kind, for code that adds one to an object (the kind must be set before the
  /// creation callback, which makes the clone).
  explicit PredictionObject(PredictionPhysicsMode kind) : mode(kind) {}

  PredictionPhysicsMode Mode() const { return mode; }
  /// The 3D and 2D bodies on the same object, taken on creation.
  engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  engine::Rigidbody2D* Rigidbody2D() const { return _rigidbody2D.Get(); }
  bool HasRigidbody() const { return bool(_rigidbody); }
  bool HasRigidbody2D() const { return bool(_rigidbody2D); }

  /// True when created while a prediction copy was being made.
  bool IsClone() const { return _isClone; }
  bool IsOriginal() const { return !_isClone; }
  /// The partner: an original's clone, a clone's original; nullptr when unpaired or gone.
  PredictionObject* Other() const { return _other.Get(); }
  /// The original of a clone; PredictionError "Current Object is Already The Original" on an original.
  PredictionObject* Original() const;
  /// The clone of an original; PredictionError "Current Object is Already The Clone" on a clone.
  PredictionObject* Clone() const;

  /// World position and rotation of the object.
  engine::Vec3 Position() const;
  void SetPosition(engine::Vec3 position);
  engine::Quat Rotation() const;
  void SetRotation(engine::Quat rotation);
  /// The object's own active flag.
  bool Active() const;
  void SetActive(bool active);

  /// Editor reset: the kind follows the object's colliders, else stays.
  void Reset();

  int ExecutionOrder() const override { return ExectionOrder; }
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  friend class PredictionSystem::Objects;
  /// Reports a marker left at the default kind (3D) on an object whose colliders are all 2D.
  void CheckSceneData(engine::SceneDataCheck& check) const;
  void SetOther(PredictionObject* other) { _other = other; }

  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Rigidbody2D> _rigidbody2D;
  bool _isClone = false;
  engine::Ref<PredictionObject> _other;
};

}  // namespace prediction
