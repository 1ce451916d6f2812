#pragma once
// Turns a horizontal drag anywhere on the screen into a turn of the aimed ball's pivot, and the
// release of the drag into a launch of that ball toward its aim tip. The aimed ball switches it on;
// a launch switches it off.
#include "engine/runtime/Engine.h"
#include "game/common/LogOnce.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class TouchPad : public engine::Behaviour {
 public:
  /// The touch pad created last; set on creation, never cleared (reads empty once its scene is gone).
  static engine::Ref<TouchPad> Instance;

  /// The aim pivot being turned: the aimed ball's child 1, whose own child 1 is the aim tip.
  engine::Ref<engine::Transform> Rotatable;
  /// Degrees of turn per pixel of horizontal pointer movement per second of frame time.
  float RotationSpeed = 10;
  engine::Vec2 currentMousePosition{0};
  engine::Vec2 mouseDeltaPosition{0};
  engine::Vec2 lastMousePosition{0};
  /// Aiming is switched on.
  bool istouchpadactive = false;

  void ActivateTouchpad() { istouchpadactive = true; }
  void DeactivateTouchpad() { istouchpadactive = false; }
  /// Makes the passed pivot the one the pad turns. A pivot handed anew (another ball's, or the same
  /// ball's after its launch) to a resting ball, with the pointer up, is first turned along the view.
  void UpdateClosetBall(engine::GameObject* newRotable);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  void GameOver() { _gameOver = true; }
  void Aim();
  void Release();
  void AimHandedPivotAlongView();

  bool _gameOver = false;
  /// Where the primary pointer last went down (until a press, where it was at the first frame).
  engine::Vec2 _pressPosition{0};
  /// The next aiming frame starts a drag and measures from `_pressPosition`: set at creation, so the
  /// level's first drag is measured from its own press too, and again by every release.
  bool _measureFromPress = true;
  /// The pivot last turned along the view when handed over; forgotten once its ball is handed over
  /// mid-launch, so the hand-over after that launch turns it again.
  engine::Ref<engine::Transform> _viewAimedPivot;

  LogOnce _missingEventSystem;
  LogOnce _missingPivot;
  LogOnce _missingBall;
  LogOnce _missingTip;

 public:
  /// Hub handlers: subscribed in this order when enabled, removed when disabled.
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnPassClosestBall, &TouchPad::UpdateClosetBall>,
                                          Handle<EventsManager::OnGameOver, &TouchPad::GameOver>>;
};

}  // namespace game
