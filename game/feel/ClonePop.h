#pragma once
// Pops every new clone into view: its blade springs up from a fraction of its size. The ball's own
// scale is its collider's, so the pop stays on the blade and leaves the physics alone.
#include <map>
#include <string>

#include "engine/runtime/Engine.h"
#include "game/feel/ScalePop.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class ClonePop : public engine::Behaviour {
 public:
  std::string clonedBallTagName = "Clone";
  /// Share of its size the blade starts from, and the seconds it takes to spring back.
  float from = 0.2f;
  float seconds = 0.35f;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void NewBallCreated(engine::GameObject* ball);
  std::map<const engine::GameObject*, ScalePop> _pops;

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnNewBallCreated, &ClonePop::NewBallCreated>>;
};

}  // namespace game
