#pragma once
// A list of handlers, each a (target, operation) pair, called in the order they were added. A call
// walks the list as it stood when the call began: handlers added or removed meanwhile take effect
// from the next call. Adding and removing cost what one handler costs, not the list's length, and
// calling allocates nothing. A handler whose target has been destroyed is skipped.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/BlockSlabs.h"
#include "engine/core/Ref.h"

namespace engine {

template <class Target, class... Args>
class HandlerList {
 public:
  HandlerList() : _lastOfTarget(0, typename TargetMap::allocator_type(_slabs.get())) {}
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  /// Appends (target, Op) at the end of the list.
  template <auto Op, class T>
  void Subscribe(T& target) {
    Compact();
    Target* t = &target;
    const std::size_t place = _handlers.size();
    auto [last, first] = _lastOfTarget.try_emplace(t, place);
    const std::size_t earlier = first ? kNone : last->second;
    last->second = place;
    _handlers.push_back({Ref<Target>(t), &Call<Op, T>, kLive, earlier});
    ++_live;
  }
  /// Removes the last handler equal to (target, Op); nothing changes when there is none.
  template <auto Op, class T>
  void Unsubscribe(T& target) {
    auto found = _lastOfTarget.find(static_cast<Target*>(&target));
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
  /// Calls the handlers as they stood when the raise began, in subscription order: one added
  /// meanwhile waits, one removed is still called. Destroyed targets are skipped.
  void Invoke(Args... args) {
    const std::size_t count = _handlers.size();
    const long raise = ++_raiseCount;
    RaiseScope scope(_raising);
    // By index: handlers subscribed meanwhile may move the list.
    for (std::size_t i = 0; i < count; ++i) {
      const Handler& h = _handlers[i];
      if (h.removedInRaise < raise) continue;
      if (Target* c = h.target.Get()) h.call(*c, args...);
    }
  }
  std::size_t Count() const { return _live; }
  void Clear() {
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
    Ref<Target> target;
    void (*call)(Target&, Args...);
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
  static void Call(Target& c, Args... args) {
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
      if (Target* c = _handlers[i].target.Get()) {
        auto [last, first] = _lastOfTarget.try_emplace(c, i);
        if (!first) _handlers[i].earlierOfTarget = std::exchange(last->second, i);
      }
    }
  }

  BlockSlabs::Owned _slabs = BlockSlabs::CreateOwned();  // before the map, which allocates from it
  // Each target's newest live handler; the handlers chain back to its older ones. Thousands of
  // targets subscribe a handful each: their entries come from slabs, not a heap block apiece.
  using TargetMap = std::unordered_map<const Target*, std::size_t, std::hash<const Target*>,
                                       std::equal_to<const Target*>,
                                       SlabAllocator<std::pair<const Target* const, std::size_t>>>;

  std::vector<Handler> _handlers;  // in subscription order, removed ones included until compacted
  TargetMap _lastOfTarget;
  std::size_t _live = 0;
  long _raiseCount = 0;
  int _raising = 0;
};

}  // namespace engine
