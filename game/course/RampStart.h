#pragma once
// A trigger at the foot of the final ramp: every ball or clone entering it closes aiming and
// launching for the rest of the level.
#include <string>

#include "engine/scene/Component.h"
#include "game/flow/LogOnce.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
}

namespace game {

class RampStart : public engine::Behaviour {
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
