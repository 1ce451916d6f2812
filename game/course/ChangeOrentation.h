#pragma once
// A trigger that tells every ball to switch its aim orientation to 1 when a ball or clone enters.
#include <string>

#include "engine/scene/Component.h"
#include "game/flow/LogOnce.h"

namespace engine {
class ComponentRegistry;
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

 private:
  LogOnce _noHub;
};

}  // namespace game
