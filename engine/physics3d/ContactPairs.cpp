#include "engine/physics3d/ContactPairs.h"

#include <algorithm>

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics3d/Rigidbody.h"

namespace engine {

namespace {
template <class Vector>
void MakeRoom(Vector& v, std::size_t needed) {
  if (needed > v.capacity()) v.reserve(std::max(needed, 2 * v.capacity()));
}
}  // namespace

// Whether `c` is one of several parts of a body. Such a body has a manifold per part, so its pairs
// stay findable for a second manifold to join; any other pair has one manifold only.
bool ContactPairs::SharesManifolds(const Collider& c) { return c._body && c._body->_parts.size() > 1; }

int ContactPairs::NewPair(Collider& a, Collider& b, std::uint64_t key, long step) {
  int slot;
  if (!_freePairs.empty()) {
    slot = _freePairs.back();
    _freePairs.pop_back();
  } else {
    slot = int(_pairs.size());
    _pairs.emplace_back();
  }
  Pair& pair = _pairs[std::size_t(slot)];
  pair.a = Ref<Collider>(&a);
  pair.b = Ref<Collider>(&b);
  pair.key = key;
  pair.began = ++_pairsBegun;
  pair.seenInStep = step;
  pair.holders = 0;
  pair.trigger = a.isTrigger || b.isTrigger;
  pair.live = true;
  pair.keyed = false;
  if (SharesManifolds(a) || SharesManifolds(b)) Key(slot);
  return slot;
}

void ContactPairs::Key(int slot) {
  Pair& pair = _pairs[std::size_t(slot)];
  if (pair.keyed || !pair.live) return;
  _pairByKey.emplace(pair.key, slot);
  pair.keyed = true;
}

void ContactPairs::Collect(ContactDispatcher& dispatcher, long step, std::vector<Event>& events) {
  // Each manifold keeps its pair's place: a pair still touching costs one look.
  events.clear();
  _mayEnd.clear();
  if (_delivering == 0) {
    for (int slot : _endedPairs) {
      Pair& pair = _pairs[std::size_t(slot)];
      pair.a.Reset();
      pair.b.Reset();
      _freePairs.push_back(slot);
    }
    _endedPairs.clear();
  }
  // A released manifold's pair (a body re-added) goes on if a new manifold finds it: made findable.
  for (int slot : dispatcher.Released()) {
    if (--_pairs[std::size_t(slot)].holders == 0) Key(slot);
    _mayEnd.push_back(slot);
  }
  dispatcher.Released().clear();
  const int count = dispatcher.getNumManifolds();
  // At most one event per manifold and release; only a manifold without a pair starts one. Room is
  // made once: a burst brings thousands of new manifolds in one step.
  const std::size_t unheld = dispatcher.CountUnheld();
  MakeRoom(events, std::size_t(count) + _mayEnd.size());
  MakeRoom(_pairs, _pairs.size() + (unheld > _freePairs.size() ? unheld - _freePairs.size() : 0));
  std::size_t holding = 0;  // manifolds that hold a pair after this step
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int& held = dispatcher.HeldBy(i);
    holding += m->getNumContacts() > 0;
    // A manifold with a point is a touching pair (asking for distance <= 0 too makes resting
    // contacts flicker). One that lost its points lets its pair go.
    if (m->getNumContacts() == 0) {
      if (held >= 0) {
        --_pairs[std::size_t(held)].holders;
        _mayEnd.push_back(held);
        held = -1;
      }
      continue;
    }
    if (held >= 0) {
      _pairs[std::size_t(held)].seenInStep = step;
      continue;
    }
    const btManifoldPoint& p = m->getContactPoint(0);
    Collider* a = PhysicsWorld3D::Resolve(m->getBody0(), p.m_index0);
    Collider* b = PhysicsWorld3D::Resolve(m->getBody1(), p.m_index1);
    if (!a || !b || a == b) continue;
    if (a->AttachedRigidbody() && a->AttachedRigidbody() == b->AttachedRigidbody()) continue;
    Vec3 normal = FromBt(p.m_normalWorldOnB);
    if (a->_id > b->_id) {
      std::swap(a, b);
      normal = -normal;
    }
    const std::uint64_t key = (std::uint64_t(a->_id) << 32) | b->_id;
    if (!_pairByKey.empty())
      if (auto known = _pairByKey.find(key); known != _pairByKey.end()) {
        // Still touching through a new manifold (its body was re-added) or a second one.
        Pair& pair = _pairs[std::size_t(known->second)];
        pair.seenInStep = step;
        ++pair.holders;
        held = known->second;
        continue;
      }
    const int slot = NewPair(*a, *b, key, step);
    Pair& pair = _pairs[std::size_t(slot)];
    pair.holders = 1;
    held = slot;
    Event& e = events.emplace_back();
    e.pair = slot;
    e.trigger = pair.trigger;
    e.enter = true;
    e.point = FromBt(p.getPositionWorldOnB());
    e.normal = normal;
    if (Rigidbody* ra = a->AttachedRigidbody()) e.velocityA = ra->_preStepVelocity;
    if (Rigidbody* rb = b->AttachedRigidbody()) e.velocityB = rb->_preStepVelocity;
  }
  dispatcher.ReserveReleases(holding);
  // A pair ends when no manifold touched it in this step; ends come in the order the pairs began.
  std::erase_if(_mayEnd, [&](int slot) {
    const Pair& pair = _pairs[std::size_t(slot)];
    return !pair.live || pair.seenInStep == step || pair.holders > 0;
  });
  if (_mayEnd.empty()) return;
  std::sort(_mayEnd.begin(), _mayEnd.end(), [&](int x, int y) { return _pairs[std::size_t(x)].began < _pairs[std::size_t(y)].began; });
  _mayEnd.erase(std::unique(_mayEnd.begin(), _mayEnd.end()), _mayEnd.end());
  for (int slot : _mayEnd) {
    Pair& pair = _pairs[std::size_t(slot)];
    Event& e = events.emplace_back();
    e.pair = slot;
    e.trigger = pair.trigger;
    e.enter = false;
    if (Collider* a = pair.a.Get())
      if (Rigidbody* r = a->AttachedRigidbody()) e.velocityA = r->Velocity();
    if (Collider* b = pair.b.Get())
      if (Rigidbody* r = b->AttachedRigidbody()) e.velocityB = r->Velocity();
    pair.live = false;
    if (pair.keyed) _pairByKey.erase(pair.key);
    pair.keyed = false;
    _endedPairs.push_back(slot);
  }
}

}  // namespace engine
