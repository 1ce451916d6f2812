#pragma once
// Keeps the view on the action: from the first pointer release it follows the ball that has come
// closest to the current goal and, once that ball has almost stopped, hands it the aim. Course
// triggers advance the goal and switch the way of following; the final fence takes the camera away.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/common/LogOnce.h"
#include "game/common/Partner.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class BallLaunchController;

class Follower : public engine::Behaviour {
 public:
  /// Tag searched for when _goals is empty.
  std::string goalTagName = "Goal";
  /// Follow speed in units per second.
  float speed = 20;
  /// The followed ball is handed the aim while its speed is below this.
  float stopVelocity = 0;
  /// Final following: fixed world x, used when not 0.
  float fixedPosition = 0;
  /// Final following: fixed world z, used when fixedPosition is 0.
  float fixedPositionZ = 0;
  /// The level's goals in course order.
  std::vector<engine::Ref<engine::GameObject>> _goals;

 private:
  /// A followed ball with the two of its components the follower uses, kept from its announcement.
  struct FollowedBall {
    engine::Ref<engine::GameObject> ball;
    Partner<engine::Rigidbody> body;
    Partner<BallLaunchController> controller;
  };
  std::vector<FollowedBall> _balls;
  engine::Ref<engine::GameObject> _goal;
  engine::Ref<engine::GameObject> _closetBall;
  std::size_t _closestEntry = 0;  // _closetBall's entry in _balls
  float _closestBallDistance = std::numeric_limits<float>::max();
  bool _firstShot = false;
  bool _isGameOver = false;

 public:
  /// Way of following: true tracks the ball in x and z, false in x and y.
  bool _followFoward = false;

 private:
  bool _finalFollow = false;
  int _goalIndex = 0;

 public:
  // Hub handlers.
  void UpdateBallList(engine::GameObject* newBall);
  void FirstShot();
  void CameraSpeedChange(float newSpeed);
  void FinalCam(engine::GameObject* target);
  void FinalFollow();
  void UpdateGoal();

  engine::GameObject* Goal() const { return _goal.Get(); }
  engine::GameObject* ClosestBall() const { return _closetBall.Get(); }
  float ClosestBallDistance() const { return _closestBallDistance; }
  bool IsFollowing() const { return _firstShot && !_isGameOver; }
  bool IsFinalFollow() const { return _finalFollow; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterAllUpdates() override;
  /// After the ball controllers: a resting ball whose launch is still pending drops the aim in its own
  /// after-all-updates step, and the follower must hand it back after that, before the next check.
  int ExecutionOrder() const override { return 100; }

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  void CalcuteBallDistance();
  void CalcuteVelocity();
  void MoveTowardsBall();

  LogOnce _noGoal;
  LogOnce _noBody;
  LogOnce _noController;
  LogOnce _noTarget;

 public:
  /// Hub handlers: subscribed in this order when enabled, removed when disabled.
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnNewBallCreated, &Follower::UpdateBallList>,
                                          Handle<EventsManager::OnFirstShot, &Follower::FirstShot>,
                                          Handle<EventsManager::OnCameraSpeedChange, &Follower::CameraSpeedChange>,
                                          Handle<EventsManager::OnFinalCam, &Follower::FinalCam>,
                                          Handle<EventsManager::OnChangeFollowingMethod, &Follower::FinalFollow>,
                                          Handle<EventsManager::OnUpdateGoal, &Follower::UpdateGoal>>;
};

}  // namespace game
