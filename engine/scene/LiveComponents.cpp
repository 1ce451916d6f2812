/*
 * Keeps created components in call order and runs one callback per live phase over them. Run first
 * closes holes and merges newcomers, then rebuilds the phase's list of places if it is stale, and
 * walks it. Callbacks may add, remove, rest or wake components meanwhile: a removal only leaves a
 * hole in _live, and _passPhase and _passPlace tell OnRestChanged how far the walk has come.
 */
#include "engine/scene/LiveComponents.h"

#include <algorithm>

#include "engine/core/Prefetch.h"
#include "engine/scene/ExecutionOrderSort.h"

namespace engine {

// A component's _slot: its place in _live, kWaiting while it waits to join, -1 when not live.
namespace {
constexpr int kWaiting = -2;
}

void LiveComponents::Add(Component& c) {
  c._slot = kWaiting;
  _newcomers.push_back({&c, c._sequence, c._order});
}

void LiveComponents::Remove(Component& c) {
  if (c._slot >= 0) {
    // Nulled rather than erased, so places held in _phaseLists and _wokenAhead stay valid, even
    // halfway through a pass.
    _live[std::size_t(c._slot)] = nullptr;
    _holes = true;
    c._slot = -1;
  } else if (c._slot == kWaiting) {
    std::erase_if(_newcomers, [&](const Newcomer& n) { return n.component == &c; });
  }
}

void LiveComponents::Merge() {
  Compact();
  if (_newcomers.empty()) return;
  std::vector<OrderKey> fresh(_newcomers.size());
  for (std::size_t i = 0; i < _newcomers.size(); ++i)
    fresh[i] = {_newcomers[i].order, _newcomers[i].sequence, std::uint32_t(i)};
  SortByOrderThenSequence(fresh);
  // Merged by the keys kept beside the list: the components already there are not read for it.
  std::vector<Component*> merged;
  std::vector<Key> mergedKeys;
  merged.reserve(_live.size() + fresh.size());
  mergedKeys.reserve(_live.size() + fresh.size());
  std::size_t old = 0, added = 0;
  while (old < _live.size() || added < fresh.size()) {
    // Lower order goes first, then the lower sequence. Live entries (0,1) and (0,5) with a
    // newcomer (0,3) give sequences 1, 3, 5: a component attached early but activated late lands
    // between older entries.
    const bool takeOld =
        added == fresh.size() ||
        (old < _live.size() && (_keys[old].order != fresh[added].order ? _keys[old].order < fresh[added].order
                                                                        : _keys[old].sequence < fresh[added].sequence));
    if (takeOld) {
      merged.push_back(_live[old]);
      mergedKeys.push_back(_keys[old++]);
    } else {
      const Newcomer& n = _newcomers[fresh[added++].place];
      merged.push_back(n.component);
      mergedKeys.push_back({n.sequence, n.order, 0, n.resting});  // no pass ran for it: no idle phase yet
    }
  }
  _newcomers.clear();
  _live = std::move(merged);
  _keys = std::move(mergedKeys);
  for (std::size_t i = 0; i < _live.size(); ++i) _live[i]->_slot = int(i);
  // Places may have shifted, so every list built from them is void.
  for (bool& stale : _phaseStale) stale = true;
}

void LiveComponents::Compact() {
  if (!_holes) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _live.size(); ++i) {
    if (!_live[i]) continue;
    // kept never exceeds i, so this overwrites only entries already read; the key and _slot move
    // along with the component.
    _live[kept] = _live[i];
    _keys[kept] = _keys[i];
    _live[kept]->_slot = int(kept);
    ++kept;
  }
  _live.resize(kept);
  _keys.resize(kept);
  _holes = false;
  for (bool& stale : _phaseStale) stale = true;
}

void LiveComponents::OnIdleFound(Component& c, LivePhase phase) {
  if (c._slot >= 0) _keys[std::size_t(c._slot)].idle = c._idlePhases;
  _phaseStale[std::size_t(phase)] = true;
}

void LiveComponents::OnRestChanged(Component& c) {
  if (c._slot == kWaiting) {
    for (Newcomer& n : _newcomers)
      if (n.component == &c) n.resting = c._resting;
    return;
  }
  if (c._slot < 0) return;
  Key& key = _keys[std::size_t(c._slot)];
  if (key.resting == c._resting) return;
  key.resting = c._resting;
  for (bool& stale : _phaseStale) stale = true;
  // Places at or behind _passPlace wait for the next pass, when the stale list is rebuilt.
  if (key.resting || _passPhase < 0 || c._slot <= _passPlace) return;
  // Woken ahead of the pass: the pass meets it in its place, unless its list holds it already.
  const unsigned bit = 1u << unsigned(_passPhase);
  // A listed component that rested and woke within this pass still stands in the list, where Visit
  // reads its resting flag afresh.
  if ((key.listed & bit) || (key.idle & bit)) return;
  const auto place = std::uint32_t(c._slot);
  _wokenAhead.insert(std::upper_bound(_wokenAhead.begin(), _wokenAhead.end(), place), place);
}

void LiveComponents::Visit(std::size_t place, LivePhase phase) {
  _passPlace = std::int64_t(place);
  Component* c = _live[place];
  // Checked at each visit, since an earlier callback may have removed, rested or disabled the
  // component; the list itself ignores _started and _enableCalled.
  if (!c || _keys[place].resting || !c->_started || !c->_enableCalled) return;
  switch (phase) {
    case LivePhase::FixedStep: c->OnFixedStep(); break;
    case LivePhase::EveryFrame: c->OnEveryFrame(); break;
    case LivePhase::AfterAllUpdates: c->OnAfterAllUpdates(); break;
  }
}

void LiveComponents::Run(LivePhase phase) {
  Merge();
  const auto p = std::size_t(phase);
  const unsigned bit = 1u << unsigned(phase);
  std::vector<std::uint32_t>& places = _phaseLists[p];
  if (_phaseStale[p]) {
    places.clear();
    for (std::size_t i = 0; i < _live.size(); ++i) {
      Key& key = _keys[i];
      const bool listed = _live[i] && !(key.idle & bit) && !key.resting;
      key.listed = std::uint8_t(listed ? key.listed | bit : key.listed & ~bit);
      if (listed) places.push_back(std::uint32_t(i));
    }
    // Cleared before the walk, so a callback that marks the list stale forces a rebuild at the
    // next Run.
    _phaseStale[p] = false;
  }
  // A component destroyed during the pass leaves a hole at its place; the places stay valid, and no
  // merge or compaction runs before the pass is over.
  _passPhase = int(phase);
  _passPlace = -1;
  _wokenAhead.clear();
  std::size_t woken = 0;
  WalkAhead(
      places.size(), [&](std::size_t k) { Prefetch(_live[places[k]]); },
      [&](std::size_t k) {
        // Both lists ascend by place. With places 2 and 7, a wake of place 5 from the callback at
        // 2 runs before 7.
        for (; woken < _wokenAhead.size() && _wokenAhead[woken] < places[k]; ++woken) Visit(_wokenAhead[woken], phase);
        Visit(places[k], phase);
      });
  for (; woken < _wokenAhead.size(); ++woken) Visit(_wokenAhead[woken], phase);
  _passPhase = -1;
  _passPlace = -1;
  _wokenAhead.clear();
}

}  // namespace engine
