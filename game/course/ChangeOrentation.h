#pragma once
// A trigger that tells every ball to switch its aim orientation to 1 when a ball or clone enters.
#include <string>

#include "engine/scene/Component.h"
#include "game/flow/LogOnce.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
}

namespace game {

class ChangeOrentation : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";
  /// Set in course data; the trigger always announces 1.
  int orientation = 0;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  LogOnce _noHub;
};

}  // namespace game
