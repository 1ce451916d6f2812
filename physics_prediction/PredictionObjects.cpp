/*
 * Keeps the list of original-clone pairs and copies the originals' state onto the clones before a
 * run. Add makes the clone, links both objects to each other and stores the pair; Remove undoes
 * this when the original is destroyed. Anchor walks the list and brings over the transform first,
 * then the motion of whichever bodies both sides have. The pairs hold references that turn null
 * when an object is gone, so they are tested before use.
 */
#include "physics_prediction/PredictionObjects.h"

#include <algorithm>

#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionClone.h"
#include "physics_prediction/PredictionErrors.h"
#include "physics_prediction/PredictionObject.h"

namespace prediction {

namespace {

std::vector<PredictionSystem::Objects::Pair>& Pairs() {
  static std::vector<PredictionSystem::Objects::Pair> pairs;
  return pairs;
}

auto Find(const PredictionObject& original) {
  auto& pairs = Pairs();
  // Linear search by address; a pair whose original is gone reads null and never matches. Add runs
  // it once per registration, so registering 100 different originals takes 0 + 1 + ... + 99 = 4950
  // comparisons.
  return std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.original.Get() == &original; });
}

}  // namespace

const std::vector<PredictionSystem::Objects::Pair>& PredictionSystem::Objects::Collection() { return Pairs(); }

PredictionObject& PredictionSystem::Objects::Add(PredictionObject& target, PredictionPhysicsMode mode) {
  engine::GameObject& copy = Clone::Retrieve(target.GetGameObject(), mode);
  PredictionObject* clone = copy.GetComponent<PredictionObject>();
  // Both directions are set because originals and clones find their partner through the same
  // Other.
  target.SetOther(clone);
  clone->SetOther(&target);
  if (Find(target) != Pairs().end())
    throw PredictionError("'" + target.GetGameObject().Name() + "' is registered for prediction already");
  Pairs().push_back(Pair{&target, clone});
  return *clone;
}

bool PredictionSystem::Objects::Remove(PredictionObject& target) {
  auto it = Find(target);
  if (it == Pairs().end()) return false;
  Pairs().erase(it);
  // The clone is reached through the target's own link, not through the pair, so it can still be
  // found after the erase. It is null if the clone was destroyed earlier.
  if (PredictionObject* clone = target.Other()) target.GetEngine().Destroy(clone->GetGameObject());
  return true;
}

void PredictionSystem::Objects::Clear() { Pairs().clear(); }

void PredictionSystem::Objects::Anchor() {
  for (const Pair& pair : Pairs()) {
    PredictionObject* original = pair.original.Get();
    PredictionObject* clone = pair.clone.Get();
    // A clone destroyed behind the registry's back has nothing left to anchor.
    if (!original || !clone) continue;
    AnchorTransform(original->GetTransform(), clone->GetTransform());
    // Bodies are matched by kind, and a kind missing on either side is skipped, so a clone without
    // a body still gets its transform.
    if (original->HasRigidbody() && clone->HasRigidbody()) AnchorRigidbody(*original->Rigidbody(), *clone->Rigidbody());
    if (original->HasRigidbody2D() && clone->HasRigidbody2D())
      AnchorRigidbody2D(*original->Rigidbody2D(), *clone->Rigidbody2D());
  }
}

void PredictionSystem::Objects::AnchorTransform(const engine::Transform& original, engine::Transform& copy) {
  // Values already in place are not written again: every write moves the copy's colliders in the
  // private world's broadphase at the next step, which for clones of resting scenery is most of a run.
  if (copy.Position() != original.Position()) copy.SetPosition(original.Position());
  if (copy.Rotation() != original.Rotation()) copy.SetRotation(original.Rotation());
  if (copy.LocalScale() != original.LocalScale()) copy.SetLocalScale(original.LocalScale());
}

// Velocities are copied along with the pose because the previous run left the clone with the
// motion of its last step; without this the next run would start from that motion instead of the
// original's.
void PredictionSystem::Objects::AnchorRigidbody(const engine::Rigidbody& original, engine::Rigidbody& copy) {
  copy.SetPosition(original.Position());
  copy.SetRotation(original.Rotation());
  copy.SetVelocity(original.Velocity());
  copy.SetAngularVelocity(original.AngularVelocity());
}

void PredictionSystem::Objects::AnchorRigidbody2D(const engine::Rigidbody2D& original, engine::Rigidbody2D& copy) {
  copy.SetPosition(original.Position());
  copy.SetRotation(original.Rotation());
  copy.SetVelocity(original.Velocity());
  copy.SetAngularVelocity(original.AngularVelocity());
}

}  // namespace prediction
