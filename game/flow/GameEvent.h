#pragma once
// One event of the hub: its name and its list of handlers (engine/core/HandlerList.h), each a
// (target component, operation) pair.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/HandlerList.h"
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

/// An event of the hub: its name and its list of handlers.
template <class... Args>
class GameEvent final : public GameEventBase {
 public:
  explicit GameEvent(const char* name) : GameEventBase(name) {}

  /// Appends (target, Op) at the end of the list.
  template <auto Op, class T>
  void Subscribe(T& target) { _handlers.template Subscribe<Op>(target); }
  /// Removes the last handler equal to (target, Op); nothing changes when there is none.
  template <auto Op, class T>
  void Unsubscribe(T& target) { _handlers.template Unsubscribe<Op>(target); }
  /// Calls the handlers in subscription order, as the list stood when the raise began.
  void Invoke(Args... args) { _handlers.Invoke(args...); }
  std::size_t Count() const override { return _handlers.Count(); }
  void Clear() override { _handlers.Clear(); }

 private:
  engine::HandlerList<engine::Component, Args...> _handlers;
};

}  // namespace game
