#include "game/ball/TouchPad.h"

#include <cmath>

#include "game/ball/AimAlongView.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/InterfaceSelection.h"
#include "game/common/SceneChecks.h"
#include "game/flow/EventsManager.h"

namespace game {

engine::Ref<TouchPad> TouchPad::Instance;

void TouchPad::OnCreate() { Instance = this; }

void TouchPad::OnEnable() { Subscriptions::Subscribe(*this); }

void TouchPad::OnDisable() { Subscriptions::Unsubscribe(*this); }

void TouchPad::UpdateClosetBall(engine::GameObject* newRotable) {
  Rotatable = newRotable ? &newRotable->GetTransform() : nullptr;
  AimHandedPivotAlongView();
}

void TouchPad::AimHandedPivotAlongView() {
  engine::Transform* pivot = Rotatable.Get();
  engine::Transform* ball = pivot ? pivot->Parent() : nullptr;
  const BallLaunchController* controller = ball ? ball->GetGameObject().GetComponent<BallLaunchController>() : nullptr;
  if (!controller) return;
  if (!controller->_isIdle) {
    _viewAimedPivot.Reset();  // its launch is under way: the hand-over after it is a new one
    return;
  }
  if (pivot == _viewAimedPivot.Get()) return;              // still the same hand-over
  if (GetEngine().GetInput().GetMouseButton(0)) return;  // a drag in progress keeps its aim
  TurnAimAlongView(GetEngine(), *pivot);
  _viewAimedPivot = pivot;
}

void TouchPad::OnFirstFrame() {
  currentMousePosition = GetEngine().GetInput().MousePosition();
  lastMousePosition = currentMousePosition;
  mouseDeltaPosition = currentMousePosition - lastMousePosition;
  _pressPosition = currentMousePosition;  // a drag already held when the level starts begins here
}

void TouchPad::OnEveryFrame() {
  const engine::Input& input = GetEngine().GetInput();
  const bool held = input.GetMouseButton(0);
  // Held and released in one frame: a release, then a new press. This frame's aiming still belongs
  // to the drag that ends, so the new press is noted only after it.
  const bool retouch = input.GetMouseButtonDown(0) && input.GetMouseButtonUp(0) && held;
  if (input.GetMouseButtonDown(0) && !retouch) _pressPosition = input.MousePosition();
  if (istouchpadactive && held && !InterfaceHasSelection(*this, _missingEventSystem)) Aim();
  if (input.GetMouseButtonUp(0) && istouchpadactive) Release();
  if (retouch) _pressPosition = input.MousePosition();
}

void TouchPad::Aim() {
  engine::Transform* pivot = Rotatable.Get();
  if (!pivot) {
    _missingPivot.Warn(*this, "touch pad is active without an aim pivot; not aiming or launching");
    return;
  }
  pivot->GetGameObject().SetActive(true);
  if (_measureFromPress) {
    // The first aiming frame of a drag: measured from where the finger went down, not from where the
    // pointer was at the level's first frame nor from the origin a release leaves behind.
    lastMousePosition = _pressPosition;
    _measureFromPress = false;
  }
  currentMousePosition = GetEngine().GetInput().MousePosition();
  mouseDeltaPosition = currentMousePosition - lastMousePosition;
  // Only horizontal movement counts: 12 pixels in a frame of 1/60 s at a RotationSpeed of 10 turn
  // the pivot by 2 degrees.
  const float turn = mouseDeltaPosition.x * RotationSpeed * GetEngine().GetTime().DeltaTime();
  pivot->Rotate(engine::Vec3(0, turn, 0), engine::Space::Self);
  lastMousePosition = currentMousePosition;
}

void TouchPad::Release() {
  currentMousePosition = engine::Vec2(0);
  lastMousePosition = engine::Vec2(0);
  mouseDeltaPosition = engine::Vec2(0);
  // Set before the early returns below, so the next drag starts from its own press even when this
  // release launches nothing.
  _measureFromPress = true;
  engine::Transform* pivot = Rotatable.Get();
  if (!pivot) {
    _missingPivot.Warn(*this, "touch pad is active without an aim pivot; not aiming or launching");
    return;
  }
  pivot->GetGameObject().SetActive(false);
  engine::Transform* ball = pivot->Parent();
  BallLaunchController* controller = ball ? ball->GetGameObject().GetComponent<BallLaunchController>() : nullptr;
  if (!controller) {
    _missingBall.Warn(*this, "aim pivot '" + pivot->GetGameObject().Name() +
                                 "' has no parent with a BallLaunchController; not launching");
    return;
  }
  engine::Transform* tip = pivot->GetChild(1);
  if (!tip) {
    _missingTip.Warn(*this, "aim pivot '" + pivot->GetGameObject().Name() + "' has no aim tip at child 1; not launching");
    return;
  }
  // Points from the tip to the ball, and Shoot negates it. With the ball at the origin and the tip
  // at (0, 0, 2), d is (0, 0, -2) and (0, 0, -1) is passed, so the tip's distance does not affect
  // the launch speed.
  const engine::Vec3 d = ball->Position() - tip->Position();
  const float length = glm::length(d);
  // A tip practically at the ball's centre gives the zero vector instead of a division by almost
  // nothing, and Shoot treats that as no launch.
  controller->Shoot(length > 0.00001f ? d / length : engine::Vec3(0));
}

void TouchPad::Register(engine::ComponentRegistry& registry) {
  registry.Add<TouchPad>("TouchPad")
      .Check(&TouchPad::CheckSceneData)
      .Field("Rotatable", &TouchPad::Rotatable)
      .Field("istouchpadactive", &TouchPad::istouchpadactive)
      .Operation("ActivateTouchpad", &TouchPad::ActivateTouchpad)
      .Operation("DeactivateTouchpad", &TouchPad::DeactivateTouchpad);
}

void TouchPad::CheckSceneData(engine::SceneDataCheck& check) const { checks::NeedsHub(check); }

}  // namespace game
