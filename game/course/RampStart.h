#pragma once
// A trigger at the foot of the final ramp: every ball or clone entering it closes aiming and
// launching for the rest of the level.
#include <string>

#include "engine/scene/Component.h"
#include "game/flow/LogOnce.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

class RampStart : public engine::Behaviour {
 public:
  std::string ballTagName = "Ball";
  std::string clonedBallTagName = "Clone";

  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  LogOnce _noHub;
};

}  // namespace game
