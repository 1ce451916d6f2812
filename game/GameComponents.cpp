#include "game/GameComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/BladeSpinController.h"
#include "game/ball/TouchPad.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Gamemanager.h"
#include "game/flow/Splash.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  EventsManager::Register(registry);
  Gamemanager::Register(registry);
  Splash::Register(registry);
  BallLaunchController::Register(registry);
  TouchPad::Register(registry);
  BladeSpinController::Register(registry);
}

}  // namespace game
