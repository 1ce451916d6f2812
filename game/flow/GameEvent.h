#pragma once
// One event of the hub: its name and an immutable list of handlers, each a (target component,
// operation) pair. Subscribing and unsubscribing install a new list; a raise walks the list it started
// with, so handlers added or removed during a raise take effect from the next raise. Raising allocates
// nothing.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

/// What every event offers whatever its argument. Each event lists itself in `All` for as long as it
/// lives, so a walk over every event needs no hand-kept list.
class GameEventBase {
 public:
  GameEventBase(const GameEventBase&) = delete;
  GameEventBase& operator=(const GameEventBase&) = delete;

  /// The name the trace prints, the event's own name (`OnFirstShot`).
  const char* Name() const { return _name; }
  virtual std::size_t Count() const = 0;
  bool Empty() const { return Count() == 0; }
  /// Forgets every handler (tests).
  virtual void Clear() = 0;

  /// Every live event in the order of construction: the hub's in their declaration order.
  static const std::vector<GameEventBase*>& All() { return Registry(); }

 protected:
  explicit GameEventBase(const char* name) : _name(name) { Registry().push_back(this); }
  ~GameEventBase() {
    std::vector<GameEventBase*>& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
  }

 private:
  // Built on first use, so it exists before the first event and outlives the last.
  static std::vector<GameEventBase*>& Registry() {
    static std::vector<GameEventBase*> all;
    return all;
  }
  const char* _name;
};

template <class... Args>
class GameEvent final : public GameEventBase {
 public:
  explicit GameEvent(const char* name) : GameEventBase(name) {}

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
  std::size_t Count() const override { return _handlers->size(); }
  void Clear() override { _handlers = std::make_shared<const List>(); }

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
