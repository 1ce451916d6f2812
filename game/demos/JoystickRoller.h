#pragma once
// The joystick demo's driver: rolls the ball it sits on along the joystick's move direction.
#include "engine/runtime/Engine.h"

namespace game {

class JoystickRoller : public engine::Behaviour {
 public:
  /// Acceleration (m/s²) while the stick is pushed, along its direction on the ground.
  float acceleration = 12;
  /// Above this ground speed (m/s) the stick no longer speeds the ball up.
  float maxSpeed = 6;

  void OnFixedStep() override;

  static void Register(engine::ComponentRegistry& registry);
  void CheckSceneData(engine::SceneDataCheck& check) const;
};

}  // namespace game
