/*
 * On the first hit by a ball or clone, reports the hit to the hub, sets the cloner's own ball
 * rolling and then creates the clones. The number of clones, the income and the player's money
 * come from the key-value store at that moment, so upgrades bought earlier count. A missing part
 * costs its own step and one log line, while the rest of the burst goes on; without a template
 * there are no clones.
 */
#include "game/course/BallCloner.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/BladeSpinController.h"
#include "game/common/SceneChecks.h"
#include "game/course/BallIdentifier.h"
#include "game/flow/EventsManager.h"

namespace game {

using engine::Vec3;

// The two LogOnce arguments let the caller choose which warnings are used up, so a missing trail
// and a missing blade are each logged once and independently.
void BallCloner::WakeBall(engine::GameObject& ball, LogOnce& noController, LogOnce& noBlade) {
  if (auto* controller = ball.GetComponent<BallLaunchController>())
    controller->PlayParticle();
  else
    noController.Warn(*this, ball.Name() + " has no BallLaunchController; its trail is not started");
  if (auto* blade = ball.GetComponentInChildren<BladeSpinController>())
    blade->Spin();
  else
    noBlade.Warn(*this, ball.Name() + " has no BladeSpinController; its blade is not started");
}

void BallCloner::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other || (!other->CompareTag(ballTagName) && !other->CompareTag(clonedBallTagName))) return;
  if (_spawnedBalls) return;

  engine::Engine& engine = GetEngine();
  if (EventsManager* hub = EventsManager::Reach(*this, _noHub, "the cloner's hit is not reported"))
    hub->ClonerBallHit(&GetGameObject());

  // Read after the hub call, so a change that a handler makes to the store during that call
  // already counts for this burst.
  engine::KeyValueStore& store = engine.GetStore();
  numberOfClones = ClampCloneCount(store.GetInt(cloneDeltaPrefName, ProgressDefaults::cloneDelta));
  // Set before any clone exists, so a clone that bumps into the cloner straight away cannot start
  // a second burst.
  _spawnedBalls = true;

  if (auto* body = GetComponent<engine::Rigidbody>())
    body->AddForce(10.0f * GetTransform().Forward(), engine::ForceMode::VelocityChange);
  else
    _noBody.Warn(*this, "cloner ball has no physics body; it does not roll off");
  // Enabling the identifier makes this ball take part in the course: it subscribes to the fence
  // events and announces itself to the hub on its first frame.
  if (auto* identity = GetComponent<BallIdentifier>())
    identity->SetEnabled(true);
  else
    _noIdentity.Warn(*this, "cloner ball has no BallIdentifier; it is not announced");
  WakeBall(GetGameObject(), _noController, _noBlade);

  // With a clone count of zero the template is not needed, so its absence is not logged. Returning
  // here also means that no income is paid for clones that cannot be made.
  if (numberOfClones > 0 && !ballTemplate) {
    _noTemplate.Warn(*this, "cloner has no ballTemplate; no clones are made");
    return;
  }
  for (int i = 0; i < numberOfClones; ++i) {
    // Income is read and credited again on each pass, one payment per clone: with 100 in the
    // store, an income of 5 and 3 clones, the money goes 105, 110, 115.
    _moneyDelta = store.GetFloat(moneyDeltaPrefName, ProgressDefaults::moneyDelta);
    store.SetFloat(playerMoneyPrefName, FiniteSum(store.GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney), _moneyDelta));

    engine::GameObject* source = ballTemplate.Get();
    if (!source) break;  // a handler or a copy destroyed the template mid-burst
    const Vec3 p = GetTransform().Position();
    const Vec3 r = engine.GetRandom().InsideUnitSphere();
    // Only x and z are scattered, by at most spawnRadius each; the random y is dropped so that
    // clones start at the cloner's own height, not in the ground or the air.
    const Vec3 spawn(p.x + r.x * spawnRadius, p.y, p.z + r.z * spawnRadius);
    engine::GameObject& ball = engine.Instantiate(*source, spawn, engine::IdentityQuat());

    // The clone is created with the identity rotation, so its forward and right are world +Z and
    // +X. That also lets the direction serve as the local one AddRelativeForce takes. With a force
    // of 5 the launch adds 5 * 2 = 10 to the speed.
    _direction = _moveForward ? ball.GetTransform().Forward() : ball.GetTransform().Right();
    if (auto* controller = ball.GetComponent<BallLaunchController>())
      controller->PlayParticle();
    else
      _noCloneController.Warn(*this, "the clone template has no BallLaunchController; clones show no trail");
    if (auto* body = ball.GetComponent<engine::Rigidbody>())
      body->AddRelativeForce(_direction * force * 2.0f, engine::ForceMode::VelocityChange);
    else
      _noCloneBody.Warn(*this, "the clone template has no physics body; clones are not launched");
    if (auto* blade = ball.GetComponentInChildren<BladeSpinController>())
      blade->Spin();
    else
      _noCloneBlade.Warn(*this, "the clone template has no BladeSpinController; clones' blades do not spin");
  }
}

// numberOfClones is not a scene field, because firing overwrites it with the value from the store.
void BallCloner::Register(engine::ComponentRegistry& registry) {
  registry.Add<BallCloner>("BallCloner")
      .Check(&BallCloner::CheckSceneData)
      .Field("ballTagName", &BallCloner::ballTagName)
      .Field("clonedBallTagName", &BallCloner::clonedBallTagName)
      .Field("spawnRadius", &BallCloner::spawnRadius)
      .Field("force", &BallCloner::force)
      .Field("ballTemplate", &BallCloner::ballTemplate, engine::FieldFlags::Required)
      .Field("_moveForward", &BallCloner::_moveForward)
      .Field("playerMoneyPrefName", &BallCloner::playerMoneyPrefName)
      .Field("cloneDeltaPrefName", &BallCloner::cloneDeltaPrefName)
      .Field("moneyDeltaPrefName", &BallCloner::moneyDeltaPrefName);
}

// The template is not tested here, since its field is registered as Required.
void BallCloner::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsBody(*this, check);
  // The cloner wakes its own ball when it fires; without these parts that ball is never announced
  // to the camera, shows no trail or has no blade.
  const engine::GameObject& ball = GetGameObject();
  if (!ball.GetComponent<BallIdentifier>())
    check.Problem("needs a BallIdentifier on its own object (enabled when it fires)");
  if (!ball.GetComponent<BallLaunchController>())
    check.Problem("needs a BallLaunchController on its own object (its trail)");
  if (!ball.GetComponentInChildren<BladeSpinController>(true))
    check.Problem("needs a BladeSpinController on its object or a descendant (its blade)");
  checks::NeedsHub(check);
}

}  // namespace game
