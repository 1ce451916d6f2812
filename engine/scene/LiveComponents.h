#pragma once
// The components whose creation callback ran, in the order the live phases call them: by execution
// order, then creation sequence. Newcomers wait in a side list and join at the start of the next pass;
// a destroyed component leaves a hole that the next compaction drops. Each phase keeps the places of
// the components whose callback for it may do something, so idle and resting ones cost nothing per
// frame. A resting component woken during a pass, at a place the pass has not reached, runs in it.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class LiveComponents {
 public:
  /// Joins at the next pass (its keys taken now, while it is at hand).
  void Add(Component& c);
  /// Leaves now, whether it joined or still waits.
  void Remove(Component& c);
  /// The callback of `phase` on every started, enabled component; newcomers join first, and those
  /// added during the pass wait for the next one.
  void Run(LivePhase phase);
  /// Drops the holes that removals left.
  void Compact();
  /// `c` turned out to keep the default callback of `phase`: it leaves that phase's list.
  void OnIdleFound(Component& c, LivePhase phase);
  /// `c` began or ended a rest (Component::Rest): it leaves or rejoins every phase's list.
  void OnRestChanged(Component& c);

 private:
  void Merge();
  void Visit(std::size_t place, LivePhase phase);

  std::vector<Component*> _live;
  // Beside each entry of _live: what ordering and phase filtering read, so neither visits the components.
  struct Key {
    std::uint64_t sequence;
    int order;
    std::uint8_t idle;  // the component's idle phases
    bool resting = false;
    std::uint8_t listed = 0;  // bit per phase: in that phase's list as last built
  };
  std::vector<Key> _keys;
  struct Newcomer {
    Component* component;
    std::uint64_t sequence;
    int order;
    bool resting = false;
  };
  std::vector<Newcomer> _newcomers;
  // Per phase: places in _live; stale after _live changes or an idle callback was found.
  std::vector<std::uint32_t> _phaseLists[3];
  bool _phaseStale[3] = {true, true, true};
  bool _holes = false;
  // The pass going on: its phase and the place it has reached (-1 before the first, or no pass).
  int _passPhase = -1;
  std::int64_t _passPlace = -1;
  // Components woken during the pass at places ahead of it that its list leaves out, by place.
  std::vector<std::uint32_t> _wokenAhead;
};

}  // namespace engine
