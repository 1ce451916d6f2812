#pragma once
// A trigger that advances the follower camera's goal once, when the first ball or clone enters.
#include <string>

#include "engine/scene/Component.h"
#include "game/flow/LogOnce.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
}

namespace game {

class UpdateNewGoal : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";

 private:
  bool _ballPassed = false;

 public:
  /// Whether a ball has passed and the trigger is spent.
  bool BallPassed() const { return _ballPassed; }

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  LogOnce _noHub;
};

}  // namespace game
