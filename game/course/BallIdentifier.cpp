/*
 * Looks up the ball's parts once at creation, then tests each reference where it is used, so a
 * missing part costs one log line and one skipped step. Between enable and disable, two hub events
 * drive the ball: fence breaks raise its speed, and the final break ends its normal play. The late
 * update adds the airborne pull in the meantime. Both that pull and the lava award depend on
 * _checkGround, which the final break clears for good.
 */
#include "game/course/BallIdentifier.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/SceneChecks.h"
#include "game/flow/EventsManager.h"
#include "game/ui/NumberFormat.h"

namespace game {

using engine::Vec3;

void BallIdentifier::OnCreate() {
  // The ground-check point is found by position among the children, so reordering the ball's
  // children breaks it; CheckSceneData tests the same index.
  _groundCheck = GetTransform().GetChild(2);
  _ballRigidBody = GetComponent<engine::Rigidbody>();
  _textCanvas = GetComponentInChildren<engine::Canvas>();
  _moneyDeltaText = GetComponentInChildren<engine::Text>();
  _physics = GetEngine().GetSystem<engine::Physics3D>();
}

void BallIdentifier::OnEnable() { Subscriptions::Subscribe(*this); }

void BallIdentifier::OnDisable() { Subscriptions::Unsubscribe(*this); }

void BallIdentifier::OnFirstFrame() {
  if (EventsManager* hub = EventsManager::Reach(*this, _noHub, "the ball is not announced"))
    hub->NewBallCreated(&GetGameObject());

  if (engine::Text* text = _moneyDeltaText.Get()) {
    // The income is read once here, so a later change in the store does not alter this ball's
    // label.
    const float income = GetEngine().GetStore().GetFloat(moneyDeltaPrefName, ProgressDefaults::moneyDelta);
    text->text = "+ " + FormatFixed(income, 1);
  } else {
    _noText.Warn(*this, "no UI text on the ball; the income label is not shown");
  }

  if (!isInLevel) {
    // Set in scene data, this flag suppresses the animation.
    isInLevel = true;
    ShowTextCanvas();
  }
}

void BallIdentifier::ShowTextCanvas() {
  engine::Canvas* canvas = _textCanvas.Get();
  if (!canvas) {
    _noCanvas.Warn(*this, "no label canvas on the ball; the label animation is skipped");
    return;
  }
  auto& tweens = engine::GetTweens(GetEngine());
  // The rise runs from 0.2 s to 1.0 s, while the text fades in by 0.4 s and out from 0.6 s to 0.8
  // s, so it is already invisible when the rise ends.
  tweens.MoveLocal(canvas->GetGameObject(), Vec3(0.79f, 1.54f, 0), 0.8f).SetDelay(0.2f).SetEase(engine::Ease::OutBack);
  // The tween callbacks hold a reference instead of a bare pointer, because the ball can be
  // destroyed before they finish.
  engine::Ref<BallIdentifier> self(this);
  auto fade = [self](float value) {
    if (BallIdentifier* b = self.Get()) b->ChangeTextAlpha(value);
  };
  tweens.Value(GetGameObject(), 0, 1, 0.4f).OnUpdate(fade);
  tweens.Value(GetGameObject(), 1, 0, 0.2f).SetDelay(0.6f).OnUpdate(fade);
}

void BallIdentifier::ChangeTextAlpha(float value) {
  engine::Canvas* canvas = _textCanvas.Get();
  if (!canvas) return;
  if (engine::Text* text = canvas->GetComponentInChildren<engine::Text>()) text->color.a = value;
}

void BallIdentifier::OnAfterAllUpdates() {
  if (!_checkGround) {
    Rest();  // for good: nothing turns the ground check on again
    return;
  }
  engine::Transform* groundCheck = _groundCheck.Get();
  if (!groundCheck) {
    _noGroundCheck.Warn(*this, "no ground-check child at index 2; the ball gets no extra gravity");
    return;
  }
  engine::Rigidbody* body = _ballRigidBody.Get();
  if (!body) {
    _noBody.Warn(*this, "no physics body on the ball; the ball gets no extra gravity");
    return;
  }
  // Any collider on the ground layers counts as ground, a trigger too.
  engine::Physics3D& physics = _physics ? *_physics : engine::GetPhysics3D(GetEngine());
  if (physics.CheckSphere(groundCheck->Position(), 0.1f, groundLayer, true, _groundMemo)) {
    // Grounded and asleep, it stays grounded until the body wakes, the check point moves or the
    // ground's colliders change.
    if (body->IsSleeping()) {
      // One ticket is handed to all three wake sources, so any of them resumes the check. A
      // grounded ball whose body is still awake does not rest and is tested again next frame.
      const engine::RestTicket ticket = Rest();
      body->WakeOnWake(ticket);
      groundCheck->WakeOnPoseChange(ticket);
      physics.WakeOnColliderChange(groundLayer, ticket);
    }
    return;
  }
  // Scaling by frame time keeps the pull independent of frame rate: a 0.02 s frame gives an
  // impulse of 4, about 200 over a second in the air.
  body->AddForce(Vec3(0, -200 * GetEngine().GetTime().DeltaTime(), 0), engine::ForceMode::Impulse);
}

void BallIdentifier::SpeedUp() {
  // Counts 0 and 1 pass, so the third call is refused. The count rises before the body is looked
  // up, so a call without a body still uses one up.
  if (numberOfSpeedUps > 1) return;
  ++numberOfSpeedUps;
  engine::Rigidbody* body = _ballRigidBody.Get();
  if (!body) {
    _noBody.Warn(*this, "no physics body on the ball; the speed-up is skipped");
    return;
  }
  // The velocity is recorded only while the stored one is practically zero. A ball recorded at (0,
  // 0, 4) gets (0, 0, 12) from both speed-ups, not 36 from the second.
  if (engine::SqrLength(_inicialVelocity - Vec3(0)) < 9.99999944e-11f) _inicialVelocity = body->Velocity();
  body->SetVelocity(3.0f * _inicialVelocity);
  body->AddForce(Vec3(0, -2000 * GetEngine().GetTime().DeltaTime(), 0), engine::ForceMode::Impulse);
}

void BallIdentifier::DisableCheckGround() {
  _checkGround = false;
  // Gravity belongs to the whole physics system, so this affects every body, not just this ball.
  engine::GetPhysics3D(GetEngine()).SetGravity(Vec3(0, -6, 0));
  engine::Rigidbody* body = _ballRigidBody.Get();
  if (body) body->SetVelocity(15.0f * _inicialVelocity);
  engine::Log::Info("Disable check ground");
  if (body)
    body->AddForce(Vec3(0, -2000 * GetEngine().GetTime().DeltaTime(), 0), engine::ForceMode::Impulse);
  else
    _noBody.Warn(*this, "no physics body on the ball; the final fling is skipped");
  // Only balls that reached the final fence's trigger stay active to be flung.
  if (!_ballInLastFence) GetGameObject().SetActive(false);
}

void BallIdentifier::OnTriggerEnter(engine::Collider& other) {
  if (!_checkGround || !other.GetGameObject().CompareTag(lavaTagName)) return;
  engine::KeyValueStore& store = GetEngine().GetStore();
  // Each entry into a lava collider pays 5, so 40 becomes 45.
  store.SetFloat(playerMoneyPrefName, FiniteSum(store.GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney), 5));
}

void BallIdentifier::Register(engine::ComponentRegistry& registry) {
  registry.Add<BallIdentifier>("BallIdentifier")
      .Check(&BallIdentifier::CheckSceneData)
      .Field("groundLayer", &BallIdentifier::groundLayer)
      .Field("lavaTagName", &BallIdentifier::lavaTagName)
      .Field("playerMoneyPrefName", &BallIdentifier::playerMoneyPrefName)
      .Field("isInLevel", &BallIdentifier::isInLevel)
      .Field("moneyDeltaPrefName", &BallIdentifier::moneyDeltaPrefName)
      .Operation("ShowTextCanvas", &BallIdentifier::ShowTextCanvas);
}

void BallIdentifier::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsBody(*this, check);
  checks::NeedsChild(GetTransform(), 2, "the ground-check point", check);
  if (!GetGameObject().GetComponentInChildren<engine::Canvas>(true) || !GetGameObject().GetComponentInChildren<engine::Text>(true))
    check.Problem("needs a label: a Canvas holding a Text among the ball's objects");
  checks::NeedsHub(check);
}

}  // namespace game
