/*
 * Moves its own object after the ball that has come closest to the goal and passes the aim to that
 * ball once it is slow. Hub events fill the ball list, start the following, advance the goal and
 * change speed or mode. Each step after the first shot picks the ball, then checks its speed, then
 * moves; the order matters because the later two use the ball and list entry chosen by the first.
 * FinalCam ends all of this.
 */
#include "game/camera/Follower.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "game/ball/BallLaunchController.h"
#include "game/common/SceneChecks.h"
#include "game/flow/EventsManager.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

void Follower::OnCreate() {
  if (!_goals.empty())
    _goal = _goals[0];
  else
    _goal = GetEngine().FindWithTag(goalTagName);
}

void Follower::OnEnable() { Subscriptions::Subscribe(*this); }

void Follower::OnDisable() { Subscriptions::Unsubscribe(*this); }

// Entries are only appended, and those of destroyed balls stay, so _closestEntry remains a valid
// index.
void Follower::UpdateBallList(GameObject* newBall) { _balls.push_back(FollowedBall{newBall, {}, {}}); }
void Follower::FirstShot() { _firstShot = true; }
void Follower::CameraSpeedChange(float newSpeed) { speed = newSpeed; }
void Follower::FinalFollow() { _finalFollow = true; }

void Follower::FinalCam(GameObject* target) {
  // Set before the target is checked, so following ends even without one, and MoveTowardsBall does
  // not pull against the one-second tween.
  _isGameOver = true;
  if (!target) {
    _noTarget.Warn(*this, "the final camera has no target; the camera stays where it is");
    return;
  }
  engine::GetTweens(GetEngine()).Move(GetGameObject(), target->GetTransform().Position(), 1.0f);
}

void Follower::UpdateGoal() {
  // The index starts at 0 and OnCreate already chose goal 0, so the first call selects that goal
  // again and the second selects goal 1. Past the end of the list the goal stays as it is.
  if (_goalIndex >= 0 && _goalIndex < int(_goals.size())) _goal = _goals[std::size_t(_goalIndex)];
  ++_goalIndex;
}

void Follower::OnAfterAllUpdates() {
  if (!_firstShot || _isGameOver) return;
  CalcuteBallDistance();
  if (!_closetBall) return;
  CalcuteVelocity();
  MoveTowardsBall();
}

void Follower::CalcuteBallDistance() {
  GameObject* goal = _goal.Get();
  if (!goal) {
    _noGoal.Warn(*this, "the follower has no goal (no _goals and no object tagged '" + goalTagName +
                            "'); it keeps following the ball it has");
    return;
  }
  const Vec3 goalPosition = goal->GetTransform().Position();
  for (std::size_t i = 0; i < _balls.size(); ++i) {
    GameObject* ball = _balls[i].ball.Get();
    if (!ball) continue;  // destroyed balls have no position left to count
    const float d = engine::Length(ball->GetTransform().Position() - goalPosition);
    // The record carries over between frames: if one ball got within 5 and rolled back to 8,
    // another at 6 does not replace it, but one at 5 does. On a tie the later entry wins.
    if (d <= _closestBallDistance) {
      _closestBallDistance = d;
      _closetBall = ball;
      _closestEntry = i;
    }
  }
}

void Follower::CalcuteVelocity() {
  FollowedBall& closest = _balls[_closestEntry];
  auto* body = closest.body.Of(*_closetBall);
  if (!body) {
    _noBody.Warn(*this, _closetBall->Name() + " has no physics body; the aim is not handed over");
    return;
  }
  if (!(engine::Length(body->Velocity()) < stopVelocity)) return;  // hand over only while slower (never on NaN)
  // Clearing the flag on the whole list before setting it on one ball leaves at most one followed
  // ball aimed. With the default stopVelocity of 0 this point is not reached, as no speed is below
  // 0.
  for (FollowedBall& entry : _balls) {
    GameObject* ball = entry.ball.Get();
    if (!ball) continue;
    if (auto* controller = entry.controller.Of(*ball)) controller->IsClosestBall(false);
  }
  if (auto* controller = closest.controller.Of(*_closetBall))
    controller->IsClosestBall(true);
  else
    _noController.Warn(*this, _closetBall->Name() + " has no BallLaunchController; the aim is not handed over");
}

void Follower::MoveTowardsBall() {
  engine::Transform& self = GetTransform();
  const Vec3 c = self.Position();
  const Vec3 b = _closetBall->GetTransform().Position();
  Vec3 t;
  // Final following takes effect only together with _followFoward. For a ball at (1, 2, 3), a
  // fixedPosition of 5 gives the target (5, 2, 3), while 0 counts as unset and gives (1, 2,
  // fixedPositionZ).
  if (!_followFoward)
    t = Vec3(b.x, b.y, c.z);
  else if (!_finalFollow)
    t = Vec3(b.x, c.y, b.z);
  else if (fixedPosition != 0)
    t = Vec3(fixedPosition, b.y, b.z);
  else
    t = Vec3(b.x, b.y, fixedPositionZ);
  // Limits the move to speed times frame time, about 0.33 units at a speed of 20 and 60 frames per
  // second.
  self.SetPosition(engine::MoveTowards(c, t, speed * GetEngine().GetTime().DeltaTime()));
}

void Follower::Register(engine::ComponentRegistry& registry) {
  registry.Add<Follower>("Follower")
      .Check(&Follower::CheckSceneData)
      .Field("goalTagName", &Follower::goalTagName)
      .Field("speed", &Follower::speed)
      .Field("stopVelocity", &Follower::stopVelocity)
      .Field("fixedPosition", &Follower::fixedPosition)
      .Field("fixedPositionZ", &Follower::fixedPositionZ)
      .Field("_goals", &Follower::_goals)
      .Field("_followFoward", &Follower::_followFoward);
}

void Follower::CheckSceneData(engine::SceneDataCheck& check) const {
  // Mirrors OnCreate, which searches by tag only when _goals is empty.
  if (check.InScene() && _goals.empty() && !check.SceneHasTag(goalTagName))
    check.Problem("has no goals and the scene has no object tagged '" + goalTagName + "'");
  checks::NeedsHub(check);
}

}  // namespace game
