#include "engine/physics3d/PhysicsWorld3D.h"

#include "engine/physics3d/bullet/UserIndices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereOverlap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Rays longer than this are cut: Bullet cannot cast to infinity.
constexpr float kMaxRayLength = 1e6f;

bool Accepts(const Collider* c, LayerMask mask, bool hitTriggers) {
  return c && (hitTriggers || !c->IsTrigger()) && mask.Contains(c->GetGameObject().Layer());
}

// Makes room for `needed` elements at once, keeping the doubling of ordinary growth.
template <class Vector>
void MakeRoom(Vector& v, std::size_t needed) {
  if (needed > v.capacity()) v.reserve(std::max(needed, 2 * v.capacity()));
}

}  // namespace

PhysicsWorld3D* PhysicsWorld3D::WorldOf(const Collider& collider) {
  if (collider._body) return collider._body->_world;
  return collider._object ? collider._world : nullptr;
}

// A sphere placed for one overlap query, collecting the accepted colliders it touches.
struct PhysicsWorld3D::SphereProbe : btCollisionWorld::ContactResultCallback {
  // Bullet's spheres need a radius above zero: a probe of radius 0 is this small instead.
  static constexpr float kMinRadius = 1e-5f;
  // Whether the probe, of a query's filter group and mask, may touch the collision object of `proxy`.
  static bool MayTouch(const btBroadphaseProxy* proxy) {
    return (proxy->m_collisionFilterGroup & btBroadphaseProxy::AllFilter) != 0 &&
           (btBroadphaseProxy::DefaultFilter & proxy->m_collisionFilterMask) != 0;
  }

  SphereProbe(Vec3 centre, float radius, LayerMask mask, bool triggers, bool firstOnly)
      : shape(std::max(radius, kMinRadius)), mask(mask), triggers(triggers), firstOnly(firstOnly) {
    sphere.setCollisionShape(&shape);
    sphere.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  }
  btSphereShape shape;
  btCollisionObject sphere;
  LayerMask mask;
  bool triggers;
  bool firstOnly;
  std::vector<Collider*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((firstOnly && !found.empty()) || !MayTouch(proxy)) return false;
    // A candidate made of one collider that the filter turns away needs no exact test.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const bool single = user_index::Kind(*object) == user_index::kColliderTag ||
                        (user_index::Kind(*object) == user_index::kBodyTag &&
                         static_cast<const Rigidbody*>(object->getUserPointer())->_parts.size() == 1);
    return !single || Accepts(Resolve(object, 0), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Points at positive distance are near misses, not overlaps.
    if (cp.getDistance() > 0) return 0;
    bool probeFirst = w0->getCollisionObject() == &sphere;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = Resolve(other, probeFirst ? index1 : index0);
    if (Accepts(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

PhysicsWorld3D::PhysicsWorld3D(btCollisionConfiguration& configuration, btConstraintSolver& solver, Vec3 gravity)
    : _dispatcher(std::make_unique<ContactDispatcher>(&configuration)),
      _pairCache(std::make_unique<PartnerPairCache>()),
      _broadphase(std::make_unique<btDbvtBroadphase>(_pairCache.get())),
      _world(std::make_unique<IndexedDynamicsWorld>(_dispatcher.get(), _broadphase.get(), &solver, &configuration)),
      _gravity(gravity) {
  _world->setGravity(ToBt(gravity));
  // Static bounds are updated when a static collider moves, not on every step.
  _world->setForceUpdateAllAabbs(false);
}

PhysicsWorld3D::~PhysicsWorld3D() {
  *_life = false;
  // Whatever still lives here (its scene is going away) is detached, not left pointing at a dead world.
  while (!_bodies.empty()) {
    Rigidbody* b = _bodies.back();
    RemoveBody(*b);
    b->_world = nullptr;
  }
  while (!_colliders.empty()) {
    Collider* c = _colliders.back();
    RemoveColliderObject(*c);
    c->_world = nullptr;
    c->_object.reset();
  }
}

void PhysicsWorld3D::SetGravity(Vec3 gravity) {
  _gravity = gravity;
  _world->setGravity(ToBt(gravity));
  // The world's own setter skips sleeping bodies; every body is reached and woken here.
  for (Rigidbody* b : _bodies) b->ApplyGravity();
}

void PhysicsWorld3D::AddBody(Rigidbody& body) {
  btRigidBody* rb = body._body.get();
  int group = body.isKinematic ? kKinematic : kDynamic;
  int mask = body.isKinematic ? kKinematicMask : kDynamicMask;
  if (body._parts.empty()) mask = 0;
  for (Collider* part : body._parts) Number(*part);
  _world->addRigidBody(rb, group, mask);
  ContentsChanged();
  body._worldIndex = int(_bodies.size());
  _bodies.push_back(&body);
}

void PhysicsWorld3D::RemoveBody(Rigidbody& body) {
  if (body._worldIndex < 0) return;
  _world->removeRigidBody(body._body.get());
  ContentsChanged();
  Rigidbody* last = _bodies.back();
  _bodies[body._worldIndex] = last;
  last->_worldIndex = body._worldIndex;
  _bodies.pop_back();
  body._worldIndex = -1;
}

void PhysicsWorld3D::Teleported(btRigidBody& body) {
  btBroadphaseProxy* proxy = body.getBroadphaseHandle();
  if (!proxy) return;
  // The pairs of the old place would stay cached, and their order steers the solver: a run reset by
  // pose and velocity would not repeat exactly. Re-adding the body finds its pairs afresh.
  const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
  _world->removeRigidBody(&body);
  _world->addRigidBody(&body, group, mask);
  ContentsChanged();
}

void PhysicsWorld3D::Number(Collider& collider) {
  if (collider._idWorld == _life) return;
  collider._id = _nextColliderNumber++;
  collider._idWorld = _life;
}

void PhysicsWorld3D::AddColliderObject(Collider& collider, int group, int mask) {
  Number(collider);
  _world->addCollisionObject(collider._object.get(), group, mask);
  ContentsChanged();
  collider._worldIndex = int(_colliders.size());
  _colliders.push_back(&collider);
  _colliderTransforms.push_back(&collider.GetTransform());
  if (collider._object->isKinematicObject()) ++_riders;
}

void PhysicsWorld3D::RemoveColliderObject(Collider& collider) {
  if (collider._worldIndex < 0) return;
  _world->removeCollisionObject(collider._object.get());
  ContentsChanged();
  Collider* last = _colliders.back();
  _colliders[collider._worldIndex] = last;
  _colliderTransforms[collider._worldIndex] = _colliderTransforms.back();
  last->_worldIndex = collider._worldIndex;
  _colliders.pop_back();
  _colliderTransforms.pop_back();
  if (collider._object->isKinematicObject()) --_riders;
  collider._worldIndex = -1;
}

Collider* PhysicsWorld3D::Resolve(const btCollisionObject* object, int childIndex) {
  if (user_index::Kind(*object) == user_index::kColliderTag) return static_cast<Collider*>(object->getUserPointer());
  if (user_index::Kind(*object) != user_index::kBodyTag) return nullptr;
  auto* body = static_cast<Rigidbody*>(object->getUserPointer());
  const auto& parts = body->_parts;
  if (parts.empty()) return nullptr;
  if (parts.size() == 1) return parts[0];
  return childIndex >= 0 && childIndex < int(parts.size()) ? parts[childIndex] : parts[0];
}

bool PhysicsWorld3D::SyncFromTransforms() {
  // Rebuilds inside the loop may reorder the list; walk a copy.
  std::vector<Rigidbody*> bodies = _bodies;
  bool awake = false;
  for (Rigidbody* b : bodies) {
    if (b->GetTransform().PoseVersion() != b->_poseVersion) b->PullPoseFromTransform();
    if (!b->_body) continue;
    b->_preStepVelocity = FromBt(b->_body->getLinearVelocity());
    awake = awake || (!b->isKinematic && b->_body->isActive());
  }
  // Most colliders here are static and never move: one look at each one's transform is all they cost.
  for (std::size_t i = 0; i < _colliders.size(); ++i)
    if (_colliderTransforms[i]->PoseVersion() != _colliders[i]->_poseVersion) _colliders[i]->PullPoseFromTransform();
  return awake;
}

bool PhysicsWorld3D::WriteBack() {
  bool awake = false;
  for (Rigidbody* b : _bodies) {
    btRigidBody* rb = b->_body.get();
    if (b->isKinematic || !rb->isActive()) continue;
    awake = true;
    const btTransform& t = rb->getWorldTransform();
    b->GetTransform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    b->RecordPoseVersion();
  }
  if (_riders == 0) return awake;
  for (Collider* c : _colliders)
    if (c->_carrier) c->PullPoseFromTransform();
  return awake;
}

void PhysicsWorld3D::Step(float step, std::vector<ContactEvent>& events, PhysicsStepTimes* times) {
  if (!(step > 0) || !std::isfinite(step))
    throw std::invalid_argument("physics step must be a positive number of seconds, got " + std::to_string(step));
  bool awakeBefore;
  {
    StepTimer timer(times, &PhysicsStepTimes::sync);
    awakeBefore = SyncFromTransforms();
  }
  {
    StepTimer timer(times, &PhysicsStepTimes::bullet);
    _world->stepSimulation(step, 0, step);
    ++_stepCount;
  }
  {
    StepTimer timer(times, &PhysicsStepTimes::sync);
    // A body may move in the step and fall asleep at its end, so both ends count.
    if (WriteBack() || awakeBefore) ContentsChanged();
  }
  {
    StepTimer timer(times, &PhysicsStepTimes::collect);
    CollectContacts(events);
  }
  if (times) ++times->steps;
}

// Whether `c` is one of several parts of a body. The body's pair with another collision object then
// keeps a manifold per part, each naming its part by the child index of its first point: such pairs
// are kept findable, so a second manifold that names the same two colliders joins their pair instead
// of starting another. Any other collider is the only collider of its collision object, and the one
// manifold of a pair of collision objects is the only one that holds their pair of colliders until it
// is released.
bool PhysicsWorld3D::SharesManifolds(const Collider& c) { return c._body && c._body->_parts.size() > 1; }

int PhysicsWorld3D::NewPair(Collider& a, Collider& b, std::uint64_t key) {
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
  pair.seenInStep = _stepCount;
  pair.holders = 0;
  pair.trigger = a.isTrigger || b.isTrigger;
  pair.live = true;
  pair.keyed = false;
  if (SharesManifolds(a) || SharesManifolds(b)) Key(slot);
  return slot;
}

void PhysicsWorld3D::Key(int slot) {
  Pair& pair = _pairs[std::size_t(slot)];
  if (pair.keyed || !pair.live) return;
  _pairByKey.emplace(pair.key, slot);
  pair.keyed = true;
}

void PhysicsWorld3D::CollectContacts(std::vector<ContactEvent>& events) {
  // Each manifold keeps the place of the pair it holds: a pair still touching costs one look at that
  // place, and only the manifolds that start or stop touching (or go away) do more.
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
  // A released manifold's pair goes on if a new manifold finds it touching in this step (its body was
  // re-added, say): such a pair is made findable.
  for (int slot : _dispatcher->Released()) {
    if (--_pairs[std::size_t(slot)].holders == 0) Key(slot);
    _mayEnd.push_back(slot);
  }
  _dispatcher->Released().clear();
  const int count = _dispatcher->getNumManifolds();
  // Each manifold and each release gives at most one event, and only a manifold without a pair can
  // start one. A cloner's burst brings thousands of new manifolds in one step: room for all they may
  // need is made once here instead of being grown (and moved) a dozen times over.
  const std::size_t unheld = _dispatcher->CountUnheld();
  MakeRoom(events, std::size_t(count) + _mayEnd.size());
  MakeRoom(_pairs, _pairs.size() + (unheld > _freePairs.size() ? unheld - _freePairs.size() : 0));
  std::size_t holding = 0;  // manifolds that hold a pair after this step
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    int& held = _dispatcher->HeldBy(i);
    holding += m->getNumContacts() > 0;
    // A manifold that holds a point is a touching pair; requiring a point at distance <= 0 as well
    // makes resting contacts flicker. One that lost its points stays in the list, so no other manifold
    // finds its pair in this step unless the pair was findable already.
    if (m->getNumContacts() == 0) {
      if (held >= 0) {
        --_pairs[std::size_t(held)].holders;
        _mayEnd.push_back(held);
        held = -1;
      }
      continue;
    }
    if (held >= 0) {
      _pairs[std::size_t(held)].seenInStep = _stepCount;
      continue;
    }
    const btManifoldPoint& p = m->getContactPoint(0);
    Collider* a = Resolve(m->getBody0(), p.m_index0);
    Collider* b = Resolve(m->getBody1(), p.m_index1);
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
        pair.seenInStep = _stepCount;
        ++pair.holders;
        held = known->second;
        continue;
      }
    const int slot = NewPair(*a, *b, key);
    Pair& pair = _pairs[std::size_t(slot)];
    pair.holders = 1;
    held = slot;
    ContactEvent& e = events.emplace_back();
    e.pair = slot;
    e.trigger = pair.trigger;
    e.enter = true;
    e.point = FromBt(p.getPositionWorldOnB());
    e.normal = normal;
    if (Rigidbody* ra = a->AttachedRigidbody()) e.velocityA = ra->_preStepVelocity;
    if (Rigidbody* rb = b->AttachedRigidbody()) e.velocityB = rb->_preStepVelocity;
  }
  _dispatcher->ReserveReleases(holding);
  // A pair ends when no manifold touched it in this step; ends come in the order the pairs began.
  std::erase_if(_mayEnd, [&](int slot) {
    const Pair& pair = _pairs[std::size_t(slot)];
    return !pair.live || pair.seenInStep == _stepCount || pair.holders > 0;
  });
  if (_mayEnd.empty()) return;
  std::sort(_mayEnd.begin(), _mayEnd.end(), [&](int x, int y) { return _pairs[std::size_t(x)].began < _pairs[std::size_t(y)].began; });
  _mayEnd.erase(std::unique(_mayEnd.begin(), _mayEnd.end()), _mayEnd.end());
  for (int slot : _mayEnd) {
    Pair& pair = _pairs[std::size_t(slot)];
    ContactEvent& e = events.emplace_back();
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

bool PhysicsWorld3D::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                             bool hitTriggers) {
  Vec3 dir = Normalized(direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, kMaxRayLength);

  struct Callback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers;
    Collider* best = nullptr;
    btVector3 normal;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For compound shapes Bullet reports the child in m_triangleIndex.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = Resolve(r.m_collisionObject, child);
      if (!Accepts(c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = c;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } cb;
  cb.mask = mask;
  cb.triggers = hitTriggers;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  _world->rayTest(from, to, cb);
  if (!cb.best) return false;
  hit.collider = cb.best;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = origin + dir * hit.distance;
  hit.normal = Normalized(FromBt(cb.normal));
  return true;
}

bool PhysicsWorld3D::CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers, SphereCheckMemo& memo) {
  const auto remember = [&](Collider* found) {
    memo._world = this;
    memo._version = _contentsVersion;
    memo._centre = centre;
    memo._radius = radius;
    if (memo._found.Get() != found) memo._found = Ref<Collider>(found);
  };
  if (Collider* c = memo._world == this ? memo._found.Get() : nullptr; c && WorldOf(*c) == this && Accepts(c, mask, hitTriggers)) {
    if (memo._version == _contentsVersion && memo._centre == centre && memo._radius == radius) return true;
    // A sphere that moved a little mostly still touches what it touched, and asking that collider
    // alone answers as the full query would. Only for colliders that are objects of their own (static
    // ones, triggers riding on bodies): their broadphase bounds are kept where they are, so the full
    // query always tests them too. The common shapes answer from their geometry, others through the
    // narrowphase.
    if (!c->_body && c->_object && radius >= 0 && std::isfinite(radius) &&
        SphereProbe::MayTouch(c->_object->getBroadphaseHandle())) {
      std::optional<bool> touches = SphereOverlapsShape(*c->_object, centre, std::max(radius, SphereProbe::kMinRadius));
      if (!touches) {
        SphereProbe cb(centre, radius, mask, hitTriggers, true);
        _world->contactPairTest(&cb.sphere, c->_object.get(), cb);
        touches = !cb.found.empty();
      }
      if (*touches) {
        remember(c);
        return true;
      }
    }
  }
  const std::vector<Collider*> found = OverlapSphere(centre, radius, mask, hitTriggers, true);
  remember(found.empty() ? nullptr : found.front());
  return !found.empty();
}

std::vector<Collider*> PhysicsWorld3D::OverlapSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers,
                                                     bool firstOnly) {
  if (!(radius >= 0) || !std::isfinite(radius))
    throw std::invalid_argument("sphere overlap: radius must be 0 or more, got " + std::to_string(radius));
  SphereProbe cb(centre, radius, mask, hitTriggers, firstOnly);
  _world->contactTest(&cb.sphere, cb);
  return cb.found;
}

}  // namespace engine
