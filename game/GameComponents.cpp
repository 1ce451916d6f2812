#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/BladeSpinController.h"
#include "game/ball/TouchPad.h"
#include "game/camera/Follower.h"
#include "game/course/BallCloner.h"
#include "game/course/BallIdentifier.h"
#include "game/course/ChangeCameraFollow.h"
#include "game/course/ChangeOrentation.h"
#include "game/course/Fence.h"
#include "game/course/RampStart.h"
#include "game/course/UpdateNewGoal.h"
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
  BallIdentifier::Register(registry);
  Fence::Register(registry);
  BallCloner::Register(registry);
  RampStart::Register(registry);
  UpdateNewGoal::Register(registry);
  ChangeOrentation::Register(registry);
  ChangeCameraFollow::Register(registry);
  Follower::Register(registry);
}

}  // namespace game
