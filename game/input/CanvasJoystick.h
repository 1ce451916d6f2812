#pragma once
// Gives the joystick's canvas the scene's main camera, so the joystick can be placed in the world
// in front of that camera.
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"

namespace game {

class CanvasJoystick : public engine::Behaviour {
 public:
  engine::Ref<engine::Canvas> canvas;

  void OnFirstFrame() override;

  static void Register(engine::ComponentRegistry& registry);
};

}  // namespace game
