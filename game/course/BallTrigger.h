#pragma once
// What the course's ball triggers share: the two tags they react to, the tag test, the hub look-up
// that logs once when the scene has no hub, and their registration and build check.
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "game/common/LogOnce.h"

namespace game {

class EventsManager;

class BallTrigger : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";

  /// Ignores colliders tagged neither `ballTagName` nor `clonedBallTagName`; passes the others on.
  void OnTriggerEnter(engine::Collider& other) final;
  /// What `mowball --check` verifies: a trigger collider on the object and a hub in the scene.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 protected:
  /// A ball or a clone entered the trigger.
  virtual void OnBallEntered() = 0;
  /// The hub, or nullptr after logging once that there is none and what follows (`consequence`).
  EventsManager* Hub(const char* consequence);

  /// Registers a trigger type with the shared fields (in their declaration order) and check.
  template <class T>
  static engine::ComponentTypeBuilder<T> RegisterTrigger(engine::ComponentRegistry& registry, std::string name) {
    auto builder = registry.Add<T>(std::move(name));
    builder.Check(static_cast<void (T::*)(engine::SceneDataCheck&) const>(&BallTrigger::CheckSceneData))
        .Field("ballTagName", static_cast<std::string T::*>(&BallTrigger::ballTagName))
        .Field("clonedBallTagName", static_cast<std::string T::*>(&BallTrigger::clonedBallTagName));
    return builder;
  }

 private:
  LogOnce _noHub;
};

}  // namespace game
