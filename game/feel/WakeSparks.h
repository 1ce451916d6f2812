#pragma once
// A burst of sparks over the cloner ball that wakes up, drawn on the interface at the cloner's place
// on screen.
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "game/feel/ScreenPieces.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class WakeSparks : public engine::Behaviour {
 public:
  /// The overlay layer the sparks are drawn on; its own object when unset.
  engine::Ref<engine::GameObject> layer;
  int count = 16;
  /// Launch speed range, canvas units per second.
  float minSpeed = 500;
  float maxSpeed = 1100;
  float lifetime = 0.5f;
  engine::Color color{1, 0.85f, 0.25f, 1};
  engine::Color colorVariation{1, 0.45f, 0.1f, 1};

  const ScreenPieces& Sparks() const { return _sparks; }

  void OnEnable() override;
  void OnDisable() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void ClonerBallHit(engine::GameObject* cloner);
  ScreenPieces _sparks;
  engine::Random _random{7};

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnClonerBallHit, &WakeSparks::ClonerBallHit>>;
};

}  // namespace game
