/*
 * Hands the registry to each demo component's own Register; a further demo component needs its
 * call here.
 */
#include "game/demos/DemoComponents.h"

#include "game/demos/BallMotionLog.h"
#include "game/demos/JoystickRoller.h"

namespace game {

void RegisterDemoComponents(engine::ComponentRegistry& registry) {
  JoystickRoller::Register(registry);
  BallMotionLog::Register(registry);
}

}  // namespace game
