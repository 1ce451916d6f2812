#pragma once
// A glowing ring on the ground under the ball the player aims, so that ball is obvious in a crowd.
// It follows the ball whose aim pivot the hub passes each frame and hides when none is passed.
#include <string>

#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class AimRing : public engine::Behaviour {
 public:
  std::string texture = "textures/ring.png";
  engine::Color color{1, 0.9f, 0.3f, 0.9f};
  /// Width of the ring (units) and its gentle breathing (share of the width).
  float size = 1.7f;
  float pulse = 0.08f;
  /// How far below the ball's centre the ground lies.
  float groundOffset = 0.47f;

  /// The ring's object (made on the first frame).
  engine::GameObject* Ring() const { return _ring.Get(); }

  /// After the balls have passed their pivots.
  int ExecutionOrder() const override { return 10002; }
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void PassClosestBall(engine::GameObject* pivot);

  engine::Ref<engine::GameObject> _ring;
  engine::Ref<engine::GameObject> _ball;
  long _passedFrame = -1;
  float _time = 0;

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnPassClosestBall, &AimRing::PassClosestBall>>;
};

}  // namespace game
