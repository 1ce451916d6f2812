#pragma once
// A component's hub handlers, listed once and used by both OnEnable and OnDisable, so the two can
// never drift apart:
//
//   using Subscriptions = SubscriptionTable<
//       Handle<EventsManager::OnFenceBreak, &BallIdentifier::SpeedUp>,
//       Handle<EventsManager::OnFinalFenceBreak, &BallIdentifier::DisableCheckGround>>;
//   void BallIdentifier::OnEnable() { Subscriptions::Subscribe(*this); }
//   void BallIdentifier::OnDisable() { Subscriptions::Unsubscribe(*this); }
//
// Handlers of one event run in subscription order, so the table's order is part of the behaviour.
#include <array>

#include "game/flow/GameEvent.h"

namespace game {

/// One entry of a table: `Event` is handled by the member function `Op`.
template <auto& Event, auto Op>
struct Handle {
  template <class T>
  static void Subscribe(T& target) {
    Event.template Subscribe<Op>(target);
  }
  template <class T>
  static void Unsubscribe(T& target) {
    Event.template Unsubscribe<Op>(target);
  }
  static const GameEventBase& HandledEvent() { return Event; }
};

template <class... Handles>
struct SubscriptionTable {
  /// Subscribes every entry, in table order.
  template <class T>
  static void Subscribe(T& target) {
    (Handles::Subscribe(target), ...);
  }
  /// Removes exactly the entries `Subscribe` added, in the same order.
  template <class T>
  static void Unsubscribe(T& target) {
    (Handles::Unsubscribe(target), ...);
  }
  /// The event of each entry, in table order.
  static std::array<const GameEventBase*, sizeof...(Handles)> Events() { return {&Handles::HandledEvent()...}; }
};

}  // namespace game
