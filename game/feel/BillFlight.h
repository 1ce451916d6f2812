#pragma once
// Bills fly from a bursting fence to the money icon of the heads-up display, one after the other,
// and the icon pops as each arrives.
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "game/feel/ScalePop.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class Fence;

class BillFlight : public engine::Behaviour {
 public:
  /// Where the bills go: the money icon on the overlay canvas.
  engine::Ref<engine::GameObject> moneyIcon;
  /// The overlay layer the bills are drawn on; its own object when unset.
  engine::Ref<engine::GameObject> layer;
  std::string sprite = "textures/bill.png";
  engine::Vec2 size{120, 64};
  int count = 6;
  /// Seconds of one flight, and between two departures.
  float seconds = 0.6f;
  float spacing = 0.06f;

  /// Bills that have reached the icon so far, and bills still flying.
  int Arrived() const { return _arrived; }
  int Flying() const { return _flying; }

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void FenceBreak();
  void Fly(engine::Vec2 from);

  std::set<const Fence*> _burst;
  engine::Random _random{5};
  ScalePop _iconPop;
  int _arrived = 0;
  int _flying = 0;

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnFenceBreak, &BillFlight::FenceBreak>>;
};

}  // namespace game
