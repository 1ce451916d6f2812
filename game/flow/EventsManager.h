#pragma once
// The game's message board. Components announce happenings here and subscribe handlers to the events
// they react to; the event lists belong to the program and outlive every hub and every scene.
#include <string>

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "game/flow/GameEvent.h"

namespace game {

class EventTrace;

class EventsManager : public engine::Behaviour {
 public:
  /// The hub created last; set on creation, never cleared (reads empty once its scene is gone).
  static engine::Ref<EventsManager> Instance;

  static GameEvent<engine::GameObject*> OnClonerBallHit;
  static GameEvent<engine::GameObject*> OnNewBallCreated;
  static GameEvent<> OnFirstShot;
  static GameEvent<float> OnCameraSpeedChange;
  static GameEvent<> OnGameOver;
  static GameEvent<> OnCheckAfterShoot;
  static GameEvent<engine::GameObject*> OnFinalCam;
  static GameEvent<> OnNextLevel;
  static GameEvent<> OnIncomeUpgrade;
  static GameEvent<> OnBallClonerUpgrade;
  static GameEvent<> OnFenceBreak;
  static GameEvent<> OnFinalFenceBreak;
  static GameEvent<> OnChangeFollowingMethod;
  static GameEvent<> OnRestartLevel;
  static GameEvent<> OnWinLevel;
  static GameEvent<> OnFinalRamp;
  static GameEvent<> OnUpdateGoal;
  static GameEvent<int> OnChangeOrientation;
  static GameEvent<engine::GameObject*> OnPassClosestBall;

  void OnCreate() override;

  void ClonerBallHit(engine::GameObject* ball);
  void NewBallCreated(engine::GameObject* ball);
  void FirstShot();
  void CameraSpeedChange(float speed);
  void GameOver();
  void CheckAfterShoot();
  void FinalCam(engine::GameObject* target);
  void NextLevel();
  void IncomeUpgrade();
  void BallClonerUpgrade();
  void FenceBreak();
  void FinalFenceBreak();
  void ChangeFollowingMethod();
  void RestarLevel();
  void WinLevel();
  void FinalRamp();
  void UpdateGoal();
  void ChangeOrientation(int orientation);
  void PassClosestBall(engine::GameObject* closetBall);

  /// Forgets every handler of every event (tests that start from a clean program state).
  static void ClearAllEvents();

  static void Register(engine::ComponentRegistry& registry);

 private:
  EventTrace* Tracer() const;
  void Trace(const char* event);
  void Trace(const char* event, const engine::GameObject* argument);
  void Trace(const char* event, float argument);
  void Trace(const char* event, int argument);
};

}  // namespace game
