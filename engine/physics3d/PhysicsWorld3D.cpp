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
      : shape(std::max(radius, kMinRadius)), centre(centre), probeRadius(std::max(radius, kMinRadius)), mask(mask),
        triggers(triggers), firstOnly(firstOnly) {
    sphere.setCollisionShape(&shape);
    sphere.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  }
  btSphereShape shape;
  btCollisionObject sphere;
  Vec3 centre;
  float probeRadius;
  LayerMask mask;
  bool triggers;
  bool firstOnly;
  mutable std::vector<Collider*> found;  // needsCollision adds the colliders it answers for
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((firstOnly && !found.empty()) || !MayTouch(proxy)) return false;
    // A candidate made of one collider that the filter turns away needs no exact test.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const bool single = user_index::Kind(*object) == user_index::kColliderTag ||
                        (user_index::Kind(*object) == user_index::kBodyTag &&
                         static_cast<const Rigidbody*>(object->getUserPointer())->_parts.size() == 1);
    if (!single) return true;
    Collider* c = Resolve(object, 0);
    if (!Accepts(c, mask, triggers)) return false;
    // A collider that is an object of its own, of a common shape, answers from its geometry as the
    // narrowphase would, in the same place of the walk; others go on to the narrowphase.
    if (user_index::Kind(*object) == user_index::kColliderTag)
      if (std::optional<bool> touches = SphereOverlapsShape(*object, centre, probeRadius)) {
        if (*touches && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return false;
      }
    return true;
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
      _gravity(gravity),
      _bodies(&Rigidbody::_worldIndex),
      _colliders(&Collider::_worldIndex) {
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
  ContentsChanged(body.LayerBits());
  _bodies.Add(body);
  if (rb->isActive()) NoteAwake(body);
}

void PhysicsWorld3D::RemoveBody(Rigidbody& body) {
  if (!_bodies.Contains(body)) return;
  _world->removeRigidBody(body._body.get());
  ContentsChanged(body.LayerBits());
  _bodies.Remove(body);
  DropAwake(body);
  if (body._moved) {
    std::erase(_moved, &body);
    body._moved = false;
  }
}

void PhysicsWorld3D::NoteMoved(Rigidbody& body) {
  if (body._moved || !_bodies.Contains(body)) return;
  body._moved = true;
  _moved.push_back(&body);
}

void PhysicsWorld3D::NoteAwake(Rigidbody& body) {
  if (body._awakeSlot >= 0 || !_bodies.Contains(body)) return;
  body._awakeSlot = int(_awake.size());
  _awake.push_back(&body);
}

void PhysicsWorld3D::DropAwake(Rigidbody& body) {
  const int slot = body._awakeSlot;
  if (slot < 0) return;
  _awake[std::size_t(slot)] = _awake.back();
  _awake[std::size_t(slot)]->_awakeSlot = slot;
  _awake.pop_back();
  body._awakeSlot = -1;
}

void PhysicsWorld3D::WakeOnColliderChange(LayerMask layers, const RestTicket& ticket) {
  if (_colliderWatches.size() >= 8 && (_colliderWatches.size() & (_colliderWatches.size() - 1)) == 0)
    std::erase_if(_colliderWatches, [](const ColliderWatch& w) { return !w.ticket.Live(); });
  _colliderWatches.push_back({layers.value, ticket});
  _watchedLayers |= layers.value;
}

void PhysicsWorld3D::FireColliderWatches(int layers) {
  std::vector<RestTicket> due;
  _watchedLayers = 0;
  std::erase_if(_colliderWatches, [&](const ColliderWatch& w) {
    if (!(w.layers & layers)) {
      _watchedLayers |= w.layers;
      return false;
    }
    due.push_back(w.ticket);
    return true;
  });
  for (const RestTicket& t : due) t.Fire();
}

void PhysicsWorld3D::Teleported(btRigidBody& body) {
  btBroadphaseProxy* proxy = body.getBroadphaseHandle();
  if (!proxy) return;
  // Re-adding drops the old place's cached pairs, whose order steers the solver: a reset run repeats.
  const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
  _world->removeRigidBody(&body);
  _world->addRigidBody(&body, group, mask);
  const auto* owner = static_cast<const Rigidbody*>(body.getUserPointer());
  ContentsChanged(owner ? owner->LayerBits() : -1);
}

void PhysicsWorld3D::Number(Collider& collider) {
  if (collider._idWorld == _life) return;
  collider._id = _nextColliderNumber++;
  collider._idWorld = _life;
}

void PhysicsWorld3D::AddColliderObject(Collider& collider, int group, int mask) {
  Number(collider);
  _world->addCollisionObject(collider._object.get(), group, mask);
  ContentsChanged(LayerBit(collider.GetGameObject().Layer()));
  _colliders.Add(collider);
  _colliderTransforms.push_back(&collider.GetTransform());
  if (collider._object->isKinematicObject()) ++_riders;
  else _placedStatics.push_back(collider._object.get());  // a new object starts awake
}

// A static collider in the world is awake only while it is in _placedStatics.
void PhysicsWorld3D::StaticPlaced(btCollisionObject& object) {
  if (object.getActivationState() == ACTIVE_TAG) return;
  object.setActivationState(ACTIVE_TAG);
  _placedStatics.push_back(&object);
}

void PhysicsWorld3D::RemoveColliderObject(Collider& collider) {
  if (!_colliders.Contains(collider)) return;
  _world->removeCollisionObject(collider._object.get());
  ContentsChanged(LayerBit(collider.GetGameObject().Layer()));
  // The transform list follows the collider list slot for slot.
  _colliderTransforms[_colliders.Remove(collider)] = _colliderTransforms.back();
  _colliderTransforms.pop_back();
  if (collider._object->isKinematicObject()) --_riders;
  else std::erase(_placedStatics, collider._object.get());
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
  // Only awake bodies and sleeping ones whose transform was written can have a new pose. They take it
  // in the order of the body list as it was before the first (a rebuild may reorder the list).
  std::vector<Rigidbody*> written;
  const auto look = [&](Rigidbody* b) {
    if (b->GetTransform().PoseVersion() != b->_poseVersion) written.push_back(b);
  };
  for (Rigidbody* b : _awake) look(b);
  for (Rigidbody* b : _moved) {
    b->_moved = false;
    if (b->_awakeSlot < 0) look(b);
  }
  _moved.clear();
  if (written.size() > 1)
    std::sort(written.begin(), written.end(), [](const Rigidbody* a, const Rigidbody* b) { return a->_worldIndex < b->_worldIndex; });
  for (Rigidbody* b : written)
    if (b->GetTransform().PoseVersion() != b->_poseVersion) b->PullPoseFromTransform();
  // A sleeping body keeps the velocity it was left with when it fell asleep (none): only awake ones
  // can have another.
  bool awake = false;
  for (Rigidbody* b : _awake) {
    if (!b->_body) continue;
    b->_preStepVelocity = FromBt(b->_body->getLinearVelocity());
    awake = awake || (!b->isKinematic && b->_body->isActive());
  }
  // Most colliders here are static and never move: one look at each one's transform is all they cost.
  for (std::size_t i = 0; i < _colliders.size(); ++i)
    if (_colliderTransforms[i]->PoseVersion() != _colliders[i]->_poseVersion) _colliders[i]->PullPoseFromTransform();
  return awake;
}

void PhysicsWorld3D::UpdateAwake(std::vector<Rigidbody*>& woken) {
  const std::uint64_t check = ++_awakeChecks;
  std::vector<Rigidbody*>& now = _awakeNext;
  now.clear();
  for (btRigidBody* rb : _world->ActiveAfterStep()) {
    if (user_index::Kind(*rb) != user_index::kBodyTag) continue;
    auto* b = static_cast<Rigidbody*>(rb->getUserPointer());
    if (b->isKinematic) continue;
    b->_awakeStep = check;
    if (b->_awakeSlot < 0) woken.push_back(b);
    now.push_back(b);
  }
  for (Rigidbody* b : _awake) {
    if (b->isKinematic && b->_body && b->_body->isActive()) {
      now.push_back(b);
    } else if (b->_awakeStep != check) {
      b->_awakeSlot = -1;
      if (b->_body) b->_preStepVelocity = FromBt(b->_body->getLinearVelocity());  // none: Bullet stopped it
      b->RestUntilMoved();
    }
  }
  _awake.swap(now);
  for (std::size_t i = 0; i < _awake.size(); ++i) _awake[i]->_awakeSlot = int(i);
}

int PhysicsWorld3D::AwakeLayerBits() const {
  int bits = 0;
  for (const Rigidbody* b : _awake) bits |= b->LayerBits();
  return bits;
}

bool PhysicsWorld3D::WriteBack() {
  bool awake = false;
  for (Rigidbody* b : _awake) {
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
  int movingLayers = 0;
  std::vector<Rigidbody*> woken;
  {
    StepTimer timer(times, &PhysicsStepTimes::sync);
    awakeBefore = SyncFromTransforms();
    if (_watchedLayers) movingLayers = AwakeLayerBits();
  }
  {
    StepTimer timer(times, &PhysicsStepTimes::bullet);
    // With every body asleep the step wakes none, and Bullet's walk over them is all there is.
    const bool anyAwake = !_awake.empty();
    _world->SetListActive(anyAwake);
    _world->stepSimulation(step, 0, step);
    if (anyAwake) UpdateAwake(woken);
    ++_stepCount;
    // Static colliders sleep, so the narrowphase skips them beside sleeping bodies. Bullet's fixed-base
    // state does that as ISLAND_SLEEPING would, yet keeps their manifolds in the island lists, so the
    // solver meets the awake islands' contacts in the same order as before.
    for (btCollisionObject* o : _placedStatics) o->setActivationState(FIXED_BASE_MULTI_BODY);
    _placedStatics.clear();
  }
  {
    StepTimer timer(times, &PhysicsStepTimes::sync);
    // A body may move in the step and fall asleep at its end, so both ends count.
    if (WriteBack() || awakeBefore) ContentsChanged(movingLayers | (_watchedLayers ? AwakeLayerBits() : 0));
    for (Rigidbody* b : woken) b->FireSleepers();
  }
  {
    StepTimer timer(times, &PhysicsStepTimes::collect);
    _contacts.Collect(*_dispatcher, _stepCount, events);
  }
  if (times) ++times->steps;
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
    // A sphere that moved a little mostly still touches what it touched: ask that collider alone.
    // Only for colliders that are objects of their own, whose bounds the full query always tests too.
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
