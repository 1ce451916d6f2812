#pragma once
// What makes an object a ball of the course: it announces itself to the follower, shows its income
// label, gets pulled down while airborne, is sped up by fence breaks and flung (or switched off) by
// the final fence, and earns money on lava.
#include <string>

#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/SphereCheckMemo.h"
#include "engine/scene/Component.h"
#include "game/common/LogOnce.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"
#include "game/flow/ProgressKeys.h"

namespace engine {
class Canvas;
class ComponentRegistry;
class Physics3D;
class SceneDataCheck;
class Rigidbody;
class Text;
class Transform;
}  // namespace engine

namespace game {

class BallIdentifier : public engine::Behaviour {
 public:
  /// Layers that count as ground for the ground check (a mask: 6 = layers 1 and 2).
  engine::LayerMask groundLayer{6};
 private:
  engine::Ref<engine::Transform> _groundCheck;
  engine::Ref<engine::Rigidbody> _ballRigidBody;
 public:
  std::string lavaTagName = "Lava";
  std::string playerMoneyPrefName{ProgressKeys::playerMoney};
  /// While false the ball plays its label animation on its first frame, then holds true.
  bool isInLevel = false;
 private:
  bool _checkGround = true;
 public:
  /// Speed-ups applied so far (at most two).
  int numberOfSpeedUps = 0;
 private:
  engine::Vec3 _inicialVelocity{0};
  bool _ballInLastFence = false;
  engine::Ref<engine::Canvas> _textCanvas;
  engine::Ref<engine::Text> _moneyDeltaText;
 public:
  std::string moneyDeltaPrefName{ProgressKeys::moneyDelta};

  /// Whether the ball has entered the trigger of a final fence.
  bool onBallInLastFence() const { return _ballInLastFence; }
  void onBallInLastFence(bool value) { _ballInLastFence = value; }

  /// A fence broke: at most twice, set the velocity to 3x the one recorded at the first speed-up.
  void SpeedUp();
  /// The final fence broke: no more extra gravity or lava money; fling or switch off the ball.
  void DisableCheckGround();
  /// Plays the label animation: fade in, rise with an overshoot, fade out.
  void ShowTextCanvas();
  /// Sets the alpha of the label's text, keeping its colour.
  void ChangeTextAlpha(float value);

  /// Whether the ground check and the lava award are still on.
  bool CheckGround() const { return _checkGround; }
  /// The velocity recorded at the first speed-up that found it zero.
  engine::Vec3 InicialVelocity() const { return _inicialVelocity; }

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
  LogOnce _noHub;
  LogOnce _noGroundCheck;
  LogOnce _noBody;
  LogOnce _noText;
  LogOnce _noCanvas;
  engine::SphereCheckMemo _groundMemo;  // the last ground check, so a ball at rest is not tested again
  engine::Physics3D* _physics = nullptr;  // looked up once: the ground check runs every frame

 public:
  /// Hub handlers: subscribed in this order when enabled, removed when disabled.
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnFenceBreak, &BallIdentifier::SpeedUp>,
                                          Handle<EventsManager::OnFinalFenceBreak, &BallIdentifier::DisableCheckGround>>;
};

}  // namespace game
