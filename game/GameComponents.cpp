/*
 * Passes one registry to the static Register function of each listed component class, then to
 * three functions that take the registry for the feel components, the input widgets and the demo
 * components. The details stay with the classes: SoundBoard::Register and ContactSound::Register,
 * for example, give their own type name, fields and scene check. This code holds no state and only
 * decides which classes take part.
 */
#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/ContactSound.h"
#include "game/audio/SoundBoard.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/BladeSpinController.h"
#include "game/ball/TouchPad.h"
#include "game/camera/Follower.h"
#include "game/camera/UILookAt.h"
#include "game/camera/VirtualCams.h"
#include "game/course/BallCloner.h"
#include "game/course/BallIdentifier.h"
#include "game/course/ChangeCameraFollow.h"
#include "game/course/ChangeOrentation.h"
#include "game/course/Fence.h"
#include "game/course/RampStart.h"
#include "game/course/UpdateNewGoal.h"
#include "game/demos/DemoComponents.h"
#include "game/feel/FeelComponents.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Gamemanager.h"
#include "game/flow/Splash.h"
#include "game/input/InputWidgets.h"
#include "game/ui/MoneyExplosion.h"
#include "game/ui/ScaleTweenAnim.h"
#include "game/ui/UIManager.h"

namespace game {

// A component's own Register does nothing until something calls it, so a new class needs a line
// here or a place in one of the three group functions at the end.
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
  VirtualCams::Register(registry);
  UILookAt::Register(registry);
  UIManager::Register(registry);
  MoneyExplosion::Register(registry);
  ScaleTweenAnim::Register(registry);
  SoundBoard::Register(registry);
  ContactSound::Register(registry);
  RegisterFeelComponents(registry);
  RegisterInputWidgets(registry);
  RegisterDemoComponents(registry);
}

}  // namespace game
