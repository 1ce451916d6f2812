#pragma once
// What every ball does about launching: decides whether it takes the player's input, hands its aim
// pivot to the touch pad while it is the aimed ball, launches, stops dead when slow, runs the
// grass-cutting trail, slows down after a ramp, and reports once per launch that it has come to rest.
//
// Layout the ball's template provides: a Rigidbody on the root; child 1 is the aim pivot (its child 1
// is the aim tip); the first active ParticleSystem on the ball is the trail; the first active
// BladeSpinController is the blade.
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Routine.h"
#include "game/common/LogOnce.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class BallLaunchController : public engine::Behaviour {
 public:
  /// Aim line; disabled on creation and at launch (optional).
  engine::Ref<engine::LineRenderer> lineRenderer;
  /// Aim arrow; hidden on creation and at launch (optional).
  engine::Ref<engine::GameObject> aimArrow;
  /// Speed at or below which a moving ball is stopped dead.
  float stopVelocity = 2.5f;
  /// Velocity change of a launch along a unit direction.
  float shotPower = 10;
  /// Tag of the trigger that starts the after-ramp slowdown.
  std::string rampTagName = "Ramp";
  /// This ball is the one the player aims.
  bool isClosestBall = false;
  /// The ball is at rest and may be launched (editor-set for the starting ball and the clone template).
  bool _isIdle = false;

  bool IsClosestBall() const { return isClosestBall; }
  void IsClosestBall(bool closest);

  /// Launches along the opposite of `worldPoint` (the touch pad passes the unit vector from the tip to
  /// the ball, so the ball moves toward the tip) and marks the launch pending. A launch that adds no
  /// velocity only switches the touch pad off: the ball stays idle and can be aimed again.
  void Shoot(engine::Vec3 worldPoint);
  /// Zeroes the body's velocity and angular velocity, marks the ball idle and remembers where it rests.
  void Stop();
  /// How far below where it last rested a ball counts as fallen off the course.
  static constexpr float kFallOffDepth = 25;
  /// Activates the trail's object and plays it.
  void PlayParticle();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnAfterAllUpdates() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  void GameOver() { _gameOver = true; }
  void DisableShooting() { _cantShoot = false; }
  void ChangeOrientation(int newOrientation) { _orientation = newOrientation; }
  void ProcessAim();
  void PassPivot();
  engine::Routine ShootCheck();
  engine::Routine StopAfterRamp();
  engine::Routine PauseParticle();
  engine::Rigidbody* Body();
  void PutBackIfFallen(engine::Rigidbody& body);
  void RestWhileAsleep();

  engine::Ref<engine::Rigidbody> _ballRigidbody;
  engine::Vec3 _shootPoint{0};
  engine::Ref<engine::ParticleSystem> _grassCuttingPs;
  bool _gameOver = false;
  bool _firstShot = false;
  int _numberOfCalls = 0;
  bool _cantShoot = true;
  int _orientation = 0;
  engine::Vec3 _restPosition{0};  // where the ball last rested (or started)

  LogOnce _missingBody;
  LogOnce _missingTrail;
  LogOnce _missingTouchPad;
  LogOnce _missingPivot;
  LogOnce _missingHub;
  LogOnce _missingEventSystem;

 public:
  /// Hub handlers: subscribed in this order when enabled, removed when disabled.
  using Subscriptions =
      SubscriptionTable<Handle<EventsManager::OnGameOver, &BallLaunchController::GameOver>,
                        Handle<EventsManager::OnFinalRamp, &BallLaunchController::DisableShooting>,
                        Handle<EventsManager::OnChangeOrientation, &BallLaunchController::ChangeOrientation>>;
};

}  // namespace game
