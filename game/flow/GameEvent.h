#pragma once
// One event of the hub: its name and a list of handlers, each a (target component, operation) pair.
// A raise calls the list as it stood when the raise began, so handlers added or removed during a raise
// take effect from the next raise. Subscribing and unsubscribing cost what one handler costs, not the
// list's length, and raising allocates nothing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/BlockSlabs.h"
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
  explicit GameEvent(const char* name)
      : GameEventBase(name), _slabs(engine::BlockSlabs::Create()), _lastOfTarget(0, TargetMap::allocator_type(_slabs)) {}
  ~GameEvent() { _slabs->OwnerGone(); }

  /// Appends (target, Op) at the end of the list.
  template <auto Op, class T>
  void Subscribe(T& target) {
    Compact();
    engine::Component* component = &target;
    const std::size_t place = _handlers.size();
    auto [last, first] = _lastOfTarget.try_emplace(component, place);
    const std::size_t earlier = first ? kNone : last->second;
    last->second = place;
    _handlers.push_back({engine::Ref<engine::Component>(component), &Call<Op, T>, kLive, earlier});
    ++_live;
  }
  /// Removes the last handler equal to (target, Op); nothing changes when there is none.
  template <auto Op, class T>
  void Unsubscribe(T& target) {
    auto found = _lastOfTarget.find(static_cast<engine::Component*>(&target));
    if (found == _lastOfTarget.end()) return;
    // The target's live handlers, newest first; `later` is the one after `place` in that chain.
    std::size_t later = kNone;
    for (std::size_t place = found->second; place != kNone; later = place, place = _handlers[place].earlierOfTarget) {
      Handler& h = _handlers[place];
      if (h.call != &Call<Op, T> || h.target.Get() != &target) continue;
      h.removedInRaise = _raiseCount;
      --_live;
      if (later != kNone) _handlers[later].earlierOfTarget = h.earlierOfTarget;
      else if (h.earlierOfTarget != kNone) found->second = h.earlierOfTarget;
      else _lastOfTarget.erase(found);
      DropRemovedTail();
      Compact();
      return;
    }
  }
  /// Calls every handler of the list as it stood when the raise began, in subscription order: one
  /// added during the raise waits for the next raise, one removed during it is still called. A
  /// handler whose component has been destroyed is skipped.
  void Invoke(Args... args) {
    const std::size_t count = _handlers.size();
    const long raise = ++_raiseCount;
    RaiseScope scope(_raising);
    // By index: handlers subscribed meanwhile may move the list.
    for (std::size_t i = 0; i < count; ++i) {
      const Handler& h = _handlers[i];
      if (h.removedInRaise < raise) continue;
      if (engine::Component* c = h.target.Get()) h.call(*c, args...);
    }
  }
  std::size_t Count() const override { return _live; }
  void Clear() override {
    for (Handler& h : _handlers)
      if (h.removedInRaise == kLive) h.removedInRaise = _raiseCount;
    _lastOfTarget.clear();
    _live = 0;
    Compact();
  }

 private:
  // A live handler's removal mark: later than every raise.
  static constexpr long kLive = std::numeric_limits<long>::max();
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  struct Handler {
    engine::Ref<engine::Component> target;
    void (*call)(engine::Component&, Args...);
    // The count of raises begun when the handler was removed (kLive while it is subscribed): the
    // raises begun up to then still call it.
    long removedInRaise;
    // While subscribed: the place of the same target's previous live handler (kNone for its first).
    std::size_t earlierOfTarget;
  };
  struct RaiseScope {
    explicit RaiseScope(int& depth) : _depth(depth) { ++_depth; }
    ~RaiseScope() { --_depth; }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;
    int& _depth;
  };
  template <auto Op, class T>
  static void Call(engine::Component& c, Args... args) {
    (static_cast<T&>(c).*Op)(args...);
  }
  // Removed handlers at the end of the list go at once, unless a raise walks it: a scene's teardown
  // removes the newest handlers first, so it leaves nothing to compact.
  void DropRemovedTail() {
    if (_raising > 0) return;
    while (!_handlers.empty() && _handlers.back().removedInRaise != kLive) _handlers.pop_back();
  }
  // Drops removed handlers once they outnumber the live ones, never while a raise walks the list.
  void Compact() {
    const std::size_t removed = _handlers.size() - _live;
    if (_raising > 0 || removed == 0 || removed < _live) return;
    std::erase_if(_handlers, [](const Handler& h) { return h.removedInRaise != kLive; });
    _lastOfTarget.clear();
    for (std::size_t i = 0; i < _handlers.size(); ++i) {
      _handlers[i].earlierOfTarget = kNone;
      if (engine::Component* c = _handlers[i].target.Get()) {
        auto [last, first] = _lastOfTarget.try_emplace(c, i);
        if (!first) _handlers[i].earlierOfTarget = std::exchange(last->second, i);
      }
    }
  }

  // Each target's newest live handler; the handlers chain back to its older ones. Thousands of
  // balls subscribe a handful each: their entries come from slabs, not a heap block apiece.
  using TargetMap = std::unordered_map<const engine::Component*, std::size_t, std::hash<const engine::Component*>,
                                       std::equal_to<const engine::Component*>,
                                       engine::SlabAllocator<std::pair<const engine::Component* const, std::size_t>>>;
  engine::BlockSlabs* _slabs;
  std::vector<Handler> _handlers;  // in subscription order, removed ones included until compacted
  TargetMap _lastOfTarget;
  std::size_t _live = 0;
  long _raiseCount = 0;
  int _raising = 0;
};

}  // namespace game
