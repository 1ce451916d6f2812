#pragma once
// A trigger that switches the follower camera to its final way of following when a ball or
// clone enters.
#include <string>

#include "engine/scene/Component.h"
#include "game/flow/LogOnce.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
}

namespace game {

class ChangeCameraFollow : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  LogOnce _noHub;
};

}  // namespace game
