/*
 * Passes one registry to each input component's own Register; a new input widget needs its call
 * added here.
 */
#include "game/input/InputWidgets.h"

#include "game/input/CanvasJoystick.h"
#include "game/input/DragPower3D.h"
#include "game/input/JoystickVelmar.h"

namespace game {

void RegisterInputWidgets(engine::ComponentRegistry& registry) {
  JoystickVelmar::Register(registry);
  CanvasJoystick::Register(registry);
  DragPower3D::Register(registry);
}

}  // namespace game
