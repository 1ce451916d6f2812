#pragma once
// The game's message board. Components announce happenings here and subscribe handlers to the events
// they react to; the event lists belong to the program and outlive every hub and every scene.
#include <string_view>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "game/common/LogOnce.h"
#include "game/flow/GameEvent.h"

namespace game {

class EventTrace;

class EventsManager : public engine::Behaviour {
 public:
  /// The hub created last; set on creation, never cleared (reads empty once its scene is gone).
  static engine::Ref<EventsManager> Instance;

  /// The hub to raise on, for `from`. When there is none, `missing` logs "<object>: no event hub in the
  /// scene; <consequence>" the first time, and this returns nullptr.
  static EventsManager* Reach(const engine::Component& from, LogOnce& missing, std::string_view consequence);

  // Each event with its raise operation, in declaration order. The name given to an event is the one
  // the trace prints.
  static inline GameEvent<engine::GameObject*> OnClonerBallHit{"OnClonerBallHit"};
  void ClonerBallHit(engine::GameObject* ball) { Raise(OnClonerBallHit, ball); }

  static inline GameEvent<engine::GameObject*> OnNewBallCreated{"OnNewBallCreated"};
  void NewBallCreated(engine::GameObject* ball) { Raise(OnNewBallCreated, ball); }

  static inline GameEvent<> OnFirstShot{"OnFirstShot"};
  void FirstShot() { Raise(OnFirstShot); }

  static inline GameEvent<float> OnCameraSpeedChange{"OnCameraSpeedChange"};
  void CameraSpeedChange(float speed) { Raise(OnCameraSpeedChange, speed); }

  static inline GameEvent<> OnGameOver{"OnGameOver"};
  void GameOver() { Raise(OnGameOver); }

  static inline GameEvent<> OnCheckAfterShoot{"OnCheckAfterShoot"};
  void CheckAfterShoot() { Raise(OnCheckAfterShoot); }

  static inline GameEvent<engine::GameObject*> OnFinalCam{"OnFinalCam"};
  void FinalCam(engine::GameObject* target) { Raise(OnFinalCam, target); }

  static inline GameEvent<> OnNextLevel{"OnNextLevel"};
  void NextLevel() { Raise(OnNextLevel); }

  static inline GameEvent<> OnIncomeUpgrade{"OnIncomeUpgrade"};
  void IncomeUpgrade() { Raise(OnIncomeUpgrade); }

  static inline GameEvent<> OnBallClonerUpgrade{"OnBallClonerUpgrade"};
  void BallClonerUpgrade() { Raise(OnBallClonerUpgrade); }

  static inline GameEvent<> OnFenceBreak{"OnFenceBreak"};
  void FenceBreak() { Raise(OnFenceBreak); }

  static inline GameEvent<> OnFinalFenceBreak{"OnFinalFenceBreak"};
  void FinalFenceBreak() { Raise(OnFinalFenceBreak); }

  static inline GameEvent<> OnChangeFollowingMethod{"OnChangeFollowingMethod"};
  void ChangeFollowingMethod() { Raise(OnChangeFollowingMethod); }

  static inline GameEvent<> OnRestartLevel{"OnRestartLevel"};
  void RestarLevel() { Raise(OnRestartLevel); }

  static inline GameEvent<> OnWinLevel{"OnWinLevel"};
  void WinLevel() { Raise(OnWinLevel); }

  static inline GameEvent<> OnFinalRamp{"OnFinalRamp"};
  void FinalRamp() { Raise(OnFinalRamp); }

  static inline GameEvent<> OnUpdateGoal{"OnUpdateGoal"};
  void UpdateGoal() { Raise(OnUpdateGoal); }

  static inline GameEvent<int> OnChangeOrientation{"OnChangeOrientation"};
  void ChangeOrientation(int orientation) { Raise(OnChangeOrientation, orientation); }

  static inline GameEvent<engine::GameObject*> OnPassClosestBall{"OnPassClosestBall"};
  void PassClosestBall(engine::GameObject* closetBall) { Raise(OnPassClosestBall, closetBall); }

  void OnCreate() override;

  /// Forgets every handler of every event (tests that start from a clean program state).
  static void ClearAllEvents();

  static void Register(engine::ComponentRegistry& registry);

 private:
  /// Traces the raise when tracing is on, then calls the handlers.
  template <class... Args>
  void Raise(GameEvent<Args...>& event, std::type_identity_t<Args>... args) {
    Trace(event.Name(), args...);
    event.Invoke(args...);
  }

  EventTrace* Tracer() const;
  void Trace(const char* event);
  void Trace(const char* event, const engine::GameObject* argument);
  void Trace(const char* event, float argument);
  void Trace(const char* event, int argument);

  // The tracer as of the engine's number of systems (systems are only ever added): a raise looks it up
  // again only after a system came.
  mutable EventTrace* _tracer = nullptr;
  mutable std::size_t _tracerAtSystems = 0;
};

}  // namespace game
