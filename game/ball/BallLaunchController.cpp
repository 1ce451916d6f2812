#include "game/ball/BallLaunchController.h"

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/ball/BladeSpinController.h"
#include "game/ball/InterfaceSelection.h"
#include "game/ball/TouchPad.h"
#include "game/common/SceneChecks.h"
#include "game/flow/EventsManager.h"

namespace game {

namespace {
constexpr const char* kNoHub = "ball events are not raised";
}  // namespace

void BallLaunchController::OnCreate() {
  _ballRigidbody = GetComponent<engine::Rigidbody>();
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
  if (engine::GameObject* arrow = aimArrow.Get()) arrow->SetActive(false);
  _grassCuttingPs = GetComponentInChildren<engine::ParticleSystem>();
}

void BallLaunchController::OnEnable() { Subscriptions::Subscribe(*this); }

void BallLaunchController::OnDisable() { Subscriptions::Unsubscribe(*this); }

void BallLaunchController::OnFirstFrame() {
  _restPosition = GetTransform().Position();
  if (!isClosestBall) StartRoutine(PauseParticle());
}

void BallLaunchController::OnAfterAllUpdates() {
  const engine::Input& input = GetEngine().GetInput();
  if (isClosestBall) {
    if (!_gameOver && _cantShoot && !InterfaceHasSelection(*this, _missingEventSystem)) {
      if (input.GetMouseButton(0) && _isIdle) ProcessAim();
      // The touch pad launches in its per-frame step, before this one; a ball still idle here was
      // released without the pad, and the zero vector it launches with leaves it idle and aimable.
      if (input.GetMouseButtonUp(0) && _isIdle) Shoot(_shootPoint);
    }
    if (isClosestBall) PassPivot();
  }

  if (engine::Rigidbody* body = Body()) {
    PutBackIfFallen(*body);
    const float speed = glm::length(body->Velocity());
    if (speed <= stopVelocity && speed != 0) {
      Stop();
    } else if (_firstShot) {
      isClosestBall = false;
      PlayParticle();
    }
  }

  if (_firstShot) StartRoutine(ShootCheck());
  RestWhileAsleep();
}

// A ball that is not aimed, has no launch pending and sleeps has nothing to do after all updates until
// its body wakes (a hit, a launch, a velocity or transform written) or the follower hands it the aim.
void BallLaunchController::RestWhileAsleep() {
  engine::Rigidbody* body = _ballRigidbody.Get();
  if (isClosestBall || _firstShot || !body || !body->IsSleeping()) return;
  const engine::RestTicket ticket = Rest();
  body->WakeOnWake(ticket);
  GetTransform().WakeOnPoseChange(ticket);
}

void BallLaunchController::IsClosestBall(bool closest) {
  if (closest == isClosestBall) return;
  isClosestBall = closest;
  WakeFromRest();
}

// Only raises the flag. The pad reads it in its per-frame step, which has already run in this
// frame, so turning begins on the frame after the press.
void BallLaunchController::ProcessAim() {
  if (TouchPad* pad = TouchPad::Instance.Get()) pad->istouchpadactive = true;
  else _missingTouchPad.Warn(*this, "no touch pad in the scene; aiming is off");
}

// Runs on each frame in which the ball is the aimed one, pressed or not, so the pad's pivot
// follows a change of aimed ball without a separate notice.
void BallLaunchController::PassPivot() {
  engine::Transform* pivot = GetTransform().GetChild(1);
  if (!pivot) {
    _missingPivot.Warn(*this, "ball has no aim pivot at child 1; the touch pad gets no pivot");
    return;
  }
  if (EventsManager* hub = EventsManager::Reach(*this, _missingHub, kNoHub)) hub->PassClosestBall(&pivot->GetGameObject());
}

void BallLaunchController::Shoot(engine::Vec3 worldPoint) {
  if (TouchPad* pad = TouchPad::Instance.Get()) pad->istouchpadactive = false;
  // For example, the unit vector (0, 0, -1) with a shotPower of 10 gives a velocity change of (0,
  // 0, 10).
  const engine::Vec3 velocityChange = -worldPoint * shotPower;
  // A launch that gives the ball no velocity (a tap, an aim tip at the ball's centre) is no launch: a
  // ball left pending at rest would never be stopped and never take another drag.
  if (velocityChange == engine::Vec3(0)) return;
  _isIdle = false;
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
  if (engine::GameObject* arrow = aimArrow.Get()) arrow->SetActive(false);
  if (engine::Rigidbody* body = Body()) body->AddForce(velocityChange, engine::ForceMode::VelocityChange);
  PlayParticle();
  _firstShot = true;
  // Lets ShootCheck report again; the previous launch left the counter at 1.
  _numberOfCalls = 0;
  BladeSpinController* blade = GetComponentInChildren<BladeSpinController>();
  if (blade && !blade->onIsSpinning()) blade->Spin();
}

void BallLaunchController::Stop() {
  if (engine::Rigidbody* body = Body()) {
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
    _restPosition = body->Position();
  }
  _isIdle = true;
}

// A ball off the edge would fall for ever, and the camera with it: while the ball can still be played
// it is put back where it last rested, at rest, and its launch ends there like any other.
void BallLaunchController::PutBackIfFallen(engine::Rigidbody& body) {
  if (_gameOver || !_cantShoot || body.Position().y >= _restPosition.y - kFallOffDepth) return;
  body.SetPosition(_restPosition);
  Stop();
}

void BallLaunchController::PlayParticle() {
  engine::ParticleSystem* trail = _grassCuttingPs.Get();
  if (!trail) {
    _missingTrail.Warn(*this, "ball has no particle system for its trail");
    return;
  }
  trail->GetGameObject().SetActive(true);
  trail->Play();
}

void BallLaunchController::OnTriggerEnter(engine::Collider& other) {
  if (other.GetGameObject().CompareTag(rampTagName)) StartRoutine(StopAfterRamp());
}

engine::Routine BallLaunchController::ShootCheck() {
  co_await engine::Wait{0.3f};
  // The first check to find the ball idle and aimed clears _firstShot and raises the counter, so
  // those still waiting from earlier frames fail the last condition and stay silent.
  if (_isIdle && isClosestBall && _numberOfCalls <= 0) {
    _firstShot = false;
    ++_numberOfCalls;
    if (EventsManager* hub = EventsManager::Reach(*this, _missingHub, kNoHub)) hub->CheckAfterShoot();
  }
}

engine::Routine BallLaunchController::StopAfterRamp() {
  co_await engine::Wait{0.2f};
  // A speed of 12 becomes 2.4, under the default stopVelocity, so the ball is stopped at its next
  // step; 15 becomes 3 and rolls on.
  if (engine::Rigidbody* body = Body()) body->SetVelocity(body->Velocity() / 5.0f);
  if (EventsManager* hub = EventsManager::Reach(*this, _missingHub, kNoHub)) hub->CameraSpeedChange(20);
}

engine::Routine BallLaunchController::PauseParticle() {
  co_await engine::Wait{1.3f};
  if (engine::ParticleSystem* trail = _grassCuttingPs.Get()) trail->Pause();
}

// May return nullptr after the warning, so callers test the result.
engine::Rigidbody* BallLaunchController::Body() {
  engine::Rigidbody* body = _ballRigidbody.Get();
  if (!body) _missingBody.Warn(*this, "ball has no Rigidbody; it cannot be launched or stopped");
  return body;
}

void BallLaunchController::Register(engine::ComponentRegistry& registry) {
  registry.Add<BallLaunchController>("BallLaunchController")
      .Check(&BallLaunchController::CheckSceneData)
      .Field("lineRenderer", &BallLaunchController::lineRenderer)
      .Field("aimArrow", &BallLaunchController::aimArrow)
      .Field("shotPower", &BallLaunchController::shotPower)
      .Field("rampTagName", &BallLaunchController::rampTagName)
      .Field("isClosestBall", &BallLaunchController::isClosestBall)
      .Field("_isIdle", &BallLaunchController::_isIdle);
}

void BallLaunchController::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsBody(*this, check);
  // The tip is looked for only under a pivot that was found, the same path TouchPad::Release takes
  // at launch.
  if (engine::Transform* pivot = checks::NeedsChild(GetTransform(), 1, "the aim pivot", check))
    checks::NeedsChild(*pivot, 1, "the aim tip", check);
  checks::NeedsHub(check);
  if (check.InScene() && !check.SceneHas("TouchPad")) check.SceneProblem("the scene has no TouchPad to aim with");
  if (check.InScene() && !check.SceneHas("EventSystem")) check.SceneProblem("the scene has no EventSystem");
}

}  // namespace game
