/*
 * Ties an object to its counterpart in a private prediction scene. Each instance settles in
 * OnCreate whether it is an original or a clone, and all later behaviour depends on that role.
 * Originals enter themselves in the shared object list, pass their enabling and disabling on to
 * the clone and leave the list when destroyed; clones do none of this.
 */
#include "physics_prediction/PredictionObject.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "physics_prediction/PredictionClone.h"
#include "physics_prediction/PredictionErrors.h"
#include "physics_prediction/PredictionObjects.h"

namespace prediction {

// Asking an original for its original throws instead of returning null. On a clone the result can
// still be null if Other() has no partner to give.
PredictionObject* PredictionObject::Original() const {
  if (IsOriginal()) throw PredictionError("Current Object is Already The Original");
  return Other();
}

PredictionObject* PredictionObject::Clone() const {
  if (IsClone()) throw PredictionError("Current Object is Already The Clone");
  return Other();
}

engine::Vec3 PredictionObject::Position() const { return GetTransform().Position(); }
void PredictionObject::SetPosition(engine::Vec3 position) { GetTransform().SetPosition(position); }
engine::Quat PredictionObject::Rotation() const { return GetTransform().Rotation(); }
void PredictionObject::SetRotation(engine::Quat rotation) { GetTransform().SetRotation(rotation); }
bool PredictionObject::Active() const { return GetGameObject().ActiveSelf(); }
void PredictionObject::SetActive(bool active) { GetGameObject().SetActive(active); }

void PredictionObject::Reset() { mode = PredictionSystem::CheckPhysicsMode(GetGameObject(), mode); }

void PredictionObject::OnCreate() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _rigidbody2D = GetComponent<engine::Rigidbody2D>();
  // The flag is up only while a copy is being made, so it has to be read here. Read later, it
  // would make a clone pass for an original and enter the list itself.
  _isClone = PredictionSystem::Clone::Flag();
  if (IsOriginal()) PredictionSystem::Objects::Add(*this, mode);
}

// Activity flows one way, from original to clone. The null test covers an original that has no
// partner at this moment.
void PredictionObject::OnEnable() {
  if (IsClone()) return;
  if (PredictionObject* clone = Other()) clone->GetGameObject().SetActive(true);
}

void PredictionObject::OnDisable() {
  if (IsClone()) return;
  if (PredictionObject* clone = Other()) clone->GetGameObject().SetActive(false);
}

// A clone's destruction leaves the list alone, because only originals were added to it.
void PredictionObject::OnDestroy() {
  if (IsClone()) return;
  PredictionSystem::Objects::Remove(*this);
}

void PredictionObject::CheckSceneData(engine::SceneDataCheck& check) const {
  // The default kind is 3D: an object with only 2D colliders would get a clone that the 2D private world
  // never sees, and its predicted paths would go through it.
  if (check.FieldWritten("mode")) return;
  // An explicitly written mode is accepted without comparing it with the colliders; only the
  // silent default is questioned.
  if (PredictionSystem::CheckPhysicsMode(GetGameObject()) == PredictionPhysicsMode::Physics2D)
    check.Problem("mode is not set, so it is 3D (1), but the object's colliders are 2D: set \"mode\": 0");
}

void PredictionObject::Register(engine::ComponentRegistry& registry) {
  // The field name must match the one CheckSceneData passes to FieldWritten, or a mode that was
  // set would be reported as missing.
  registry.Add<PredictionObject>("PredictionObject").Field("mode", &PredictionObject::mode).Check(&PredictionObject::CheckSceneData);
}

}  // namespace prediction
