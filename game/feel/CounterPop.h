#pragma once
// Pops a counter of the heads-up display at every cloner hit, the moment the clone count grows.
#include "engine/runtime/Engine.h"
#include "game/feel/ScalePop.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class CounterPop : public engine::Behaviour {
 public:
  /// The object that pops; its own object when unset.
  engine::Ref<engine::GameObject> target;
  float from = 1.4f;
  float seconds = 0.3f;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void ClonerBallHit(engine::GameObject* cloner);
  ScalePop _pop;

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnClonerBallHit, &CounterPop::ClonerBallHit>>;
};

}  // namespace game
