/*
 * Builds a physics-only copy of an object tree in three steps: the private scene is made ready,
 * the whole tree is copied into it, and components that no rule keeps are destroyed. A static flag
 * stays raised throughout, so components can tell during creation that they belong to a clone.
 */
#include "physics_prediction/PredictionClone.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/IPredictionPersistantObject.h"
#include "physics_prediction/PredictionScenes.h"
#include "physics_prediction/SceneCopy.h"

namespace prediction {

namespace {

// Keeps the copy flag raised for one copy and lowers it however the copy ends.
class RaisedFlag {
 public:
  explicit RaisedFlag(bool& flag) : _flag(flag) { _flag = true; }
  // Lowers to false, not to the earlier value, so copies must not be nested.
  ~RaisedFlag() { _flag = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& _flag;
};

}  // namespace

std::unordered_set<std::type_index>& PredictionSystem::Clone::PersistentComponents() {
  static std::unordered_set<std::type_index> types{typeid(engine::Transform), typeid(engine::Rigidbody),
                                                   typeid(engine::Rigidbody2D)};
  return types;
}

engine::GameObject& PredictionSystem::Clone::Retrieve(const engine::GameObject& source, PredictionPhysicsMode mode) {
  RaisedFlag raised(_flag);
  Scenes::Controller<>& controller = Scenes::Get(mode);
  // Must come before Scene() is dereferenced below.
  controller.Validate();
  engine::GameObject& copy = CopyIntoScene(source, *controller.Scene());
  copy.SetName(source.Name());
  DestoryAllNonPersistentComponents(copy);
  return copy;
}

void PredictionSystem::Clone::DestoryAllNonPersistentComponents(engine::GameObject& copy) {
  // Gathered as Refs before anything is destroyed, since destruction changes the tree being
  // listed.
  std::vector<engine::Ref<engine::Component>> components;
  for (engine::Component* c : copy.GetComponentsInChildren<engine::Component>(true)) components.emplace_back(c);
  const auto& persistent = PersistentComponents();
  for (const auto& ref : components) {
    engine::Component* c = ref.Get();
    if (!c) continue;  // gone while an earlier one was destroyed
    // These casts accept derived colliders, unlike the exact type lookup further down.
    if (dynamic_cast<engine::Collider*>(c)) continue;
    if (dynamic_cast<engine::Collider2D*>(c)) continue;
    if (dynamic_cast<IPredictionPersistantObject*>(c)) continue;
    if (persistent.count(std::type_index(typeid(*c)))) continue;
    // Asked last, and only if set, because calling an empty std::function throws.
    if (EvaluateComponentPersistence && EvaluateComponentPersistence(copy, *c)) continue;
    copy.GetEngine().DestroyImmediate(*c);
  }
}

}  // namespace prediction
