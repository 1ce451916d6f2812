#pragma once
// One event of the hub: an immutable list of handlers, each a (target component, operation) pair.
// Subscribing and unsubscribing install a new list; a raise walks the list it started with, so
// handlers added or removed during a raise take effect from the next raise. Raising allocates nothing.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

template <class... Args>
class GameEvent {
 public:
  /// Appends (target, Op) at the end of the list.
  template <auto Op, class T>
  void Subscribe(T& target) {
    auto next = std::make_shared<List>(*_handlers);
    next->push_back({engine::Ref<engine::Component>(&target), &Call<Op, T>});
    _handlers = std::move(next);
  }
  /// Removes the last handler equal to (target, Op); nothing changes when there is none.
  template <auto Op, class T>
  void Unsubscribe(T& target) {
    const List& current = *_handlers;
    for (std::size_t i = current.size(); i-- > 0;) {
      if (current[i].call == &Call<Op, T> && current[i].target.Get() == &target) {
        auto next = std::make_shared<List>(current);
        next->erase(next->begin() + std::ptrdiff_t(i));
        _handlers = std::move(next);
        return;
      }
    }
  }
  /// Calls every handler of the current list, in subscription order. A handler whose component has
  /// been destroyed is skipped.
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = _handlers;
    for (const Handler& h : *snapshot)
      if (engine::Component* c = h.target.Get()) h.call(*c, args...);
  }
  std::size_t Count() const { return _handlers->size(); }
  bool Empty() const { return _handlers->empty(); }
  /// Forgets every handler (tests).
  void Clear() { _handlers = std::make_shared<const List>(); }

 private:
  struct Handler {
    engine::Ref<engine::Component> target;
    void (*call)(engine::Component&, Args...);
  };
  using List = std::vector<Handler>;
  template <auto Op, class T>
  static void Call(engine::Component& c, Args... args) {
    (static_cast<T&>(c).*Op)(args...);
  }
  std::shared_ptr<const List> _handlers = std::make_shared<const List>();
};

}  // namespace game
