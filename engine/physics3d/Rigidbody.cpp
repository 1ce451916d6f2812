#include "engine/physics3d/Rigidbody.h"

#include "engine/physics3d/bullet/UserIndices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/BlockSlabs.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Bullet damps by (1 - d)^dt per step; this picks d so one step matches 1 / (1 + drag * dt).
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// A body without solid colliders still needs a shape; it collides with nothing (filter mask 0).
btSphereShape& PlaceholderShape() {
  static btSphereShape shape(0.5f);
  return shape;
}

}  // namespace

void Rigidbody::BodyDeleter::operator()(btRigidBody* body) const {
  body->~btRigidBody();
  slabs->Give(body, sizeof(btRigidBody));
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Only own state here: during teardown the hierarchy may be half gone (its disable woke the waiting).
  _sleepers.clear();
  RemoveFromWorld();
  for (Collider* c : _parts) c->_body = nullptr;
  for (Collider* c : _riders) c->_carrier = nullptr;
}

void Rigidbody::OnEnable() {
  _leaving = false;
  Rebuild();
  // Triggers in the tree that were static until now ride on this body.
  for (Collider* c : GetGameObject().GetComponentsInChildren<Collider>())
    if (c->_object && !c->_carrier && c->isTrigger && c->FindBody() == this) c->Attach();
}

void Rigidbody::OnDisable() {
  _leaving = true;
  std::vector<Collider*> parts = _parts;
  RemoveFromWorld();
  for (Collider* c : parts) c->_body = nullptr;
  _parts.clear();
  parts.insert(parts.end(), _riders.begin(), _riders.end());
  // Remaining colliders become static (or join an outer body).
  for (Collider* c : parts)
    if (c->IsActiveAndEnabled()) c->Attach();
}

bool Rigidbody::AcceptsColliders() const {
  // A body whose object is being destroyed is about to leave: its colliders' departures, one by one,
  // take it out of the world instead of building it again without them.
  return !_leaving && IsAlive() && IsActiveAndEnabled() && !GetGameObject().IsBeingDestroyed();
}

void Rigidbody::RemoveFromWorld() {
  if (!_body) return;
  _velocity = FromBt(_body->getLinearVelocity());
  _angularVelocity = FromBt(_body->getAngularVelocity());
  if (_world) _world->RemoveBody(*this);
  _body.reset();
  _compound.reset();
  FireSleepers();
}

void Rigidbody::Rebuild() {
  RemoveFromWorld();
  for (Collider* c : _parts) c->_body = nullptr;
  _parts.clear();
  if (!AcceptsColliders()) return;

  Transform& t = GetTransform();
  _scale = t.LossyScale();
  for (Collider* c : GetGameObject().GetComponentsInChildren<Collider>())
    if (!c->_dying && !c->_leaving && c->IsAlive() && c->IsActiveAndEnabled() && c->HasShape() && !c->isTrigger && c->FindBody() == this) _parts.push_back(c);
  for (Collider* c : _parts) {
    if (c->_object) c->Detach();  // it was static until now
    c->_body = this;
  }

  btCollisionShape* shape = &PlaceholderShape();
  if (_parts.size() == 1 && &_parts[0]->GetGameObject() == &GetGameObject() && _parts[0]->center == Vec3(0)) {
    shape = &_parts[0]->Shape();
  } else if (!_parts.empty()) {
    _compound = std::make_unique<btCompoundShape>(true, int(_parts.size()));
    const Vec3 bodyPos = t.Position();
    const Quat inv = glm::inverse(t.Rotation());
    for (Collider* c : _parts) {
      Vec3 p;
      Quat q;
      c->WorldShapePose(p, q);
      _compound->addChildShape(btTransform(ToBt(inv * q), ToBt(inv * (p - bodyPos))), &c->Shape());
    }
    shape = _compound.get();
  }

  float bodyMass = isKinematic ? 0.0f : std::max(mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!isKinematic) shape->calculateLocalInertia(bodyMass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(bodyMass, nullptr, shape, inertia);
  info.m_friction = 0.6f;
  info.m_rollingFriction = 0;
  info.m_restitution = 0;
  Physics3D& physics = GetPhysics3D(GetEngine());
  void* place = physics._bodySlabs->Take(sizeof(btRigidBody));
  _body = std::unique_ptr<btRigidBody, BodyDeleter>(new (place) btRigidBody(info), BodyDeleter{physics._bodySlabs});
  _body->setUserPointer(this);
  user_index::SetKind(*_body, user_index::kBodyTag);
  _body->setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(t.Position())));
  _body->setInterpolationWorldTransform(_body->getWorldTransform());
  _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (!_parts.empty()) {
    // Continuous collision: a body moving more than a fraction of its smallest extent per step is swept.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = (hi - lo) * 0.5f;
    float minExtent = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    _body->setCcdMotionThreshold(minExtent * 0.5f);
    _body->setCcdSweptSphereRadius(minExtent * 0.8f);
  }
  ApplyFlags();
  ApplyDamping();
  if (!isKinematic) {
    _body->setLinearVelocity(ToBt(_velocity));
    _body->setAngularVelocity(ToBt(_angularVelocity));
  }
  RecordPoseVersion();
  _world = &physics.WorldFor(GetGameObject().GetScene());
  _world->AddBody(*this);
  ApplyGravity();
  Activate();
}

void Rigidbody::ApplyFlags() {
  if (!_body) return;
  int flags = _body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  _body->setCollisionFlags(flags);
  if (isKinematic) _body->forceActivationState(DISABLE_DEACTIVATION);
  else _body->forceActivationState(ACTIVE_TAG);
}

void Rigidbody::ApplyDamping() {
  if (!_body) return;
  float dt = GetEngine().GetTime().FixedDeltaTime();
  _body->setDamping(DampingFor(drag, dt), DampingFor(angularDrag, dt));
  _body->setAngularFactor(freezeRotation ? 0.0f : 1.0f);
}

void Rigidbody::ApplyGravity() {
  if (!_body || !_world) return;
  _body->setGravity(useGravity && !isKinematic ? ToBt(_world->Gravity()) : btVector3(0, 0, 0));
  Activate();
}

void Rigidbody::RecordPoseVersion() { _poseVersion = GetTransform().PoseVersion(); }

void Rigidbody::PullPoseFromTransform() {
  Transform& t = GetTransform();
  btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
  Vec3 scale = t.LossyScale();
  RecordPoseVersion();
  if (glm::any(glm::greaterThan(glm::abs(scale - _scale), Vec3(1e-6f)))) {
    _scale = scale;
    for (Collider* c : _parts) c->_shape.reset();
    Rebuild();
    return;
  }
  _body->setWorldTransform(pose);
  // A kinematic body moved by its transform keeps its previous pose as the start of the move, so the
  // solver sees its velocity; every other write is a teleport.
  if (isKinematic) {
    Activate();
    if (_world) {
      _world->World().updateSingleAabb(_body.get());
      _world->ContentsChanged(LayerBits());
    }
    return;
  }
  _body->setInterpolationWorldTransform(pose);
  Activate();
  if (_world) _world->Teleported(*_body);
}

Vec3 Rigidbody::Velocity() const { return _body ? FromBt(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(Vec3 v) {
  _velocity = v;
  if (!_body || isKinematic) return;
  const btVector3 value = ToBt(v);
  if (value == _body->getLinearVelocity()) return;  // a write that changes nothing wakes nothing
  if (!KeepsResting(value, _body->getAngularVelocity())) Activate();
  _body->setLinearVelocity(value);
}

Vec3 Rigidbody::AngularVelocity() const { return _body ? FromBt(_body->getAngularVelocity()) : _angularVelocity; }

void Rigidbody::SetAngularVelocity(Vec3 v) {
  _angularVelocity = v;
  if (!_body || isKinematic) return;
  const btVector3 value = ToBt(v);
  if (value == _body->getAngularVelocity()) return;  // a write that changes nothing wakes nothing
  if (!KeepsResting(_body->getLinearVelocity(), value)) Activate();
  _body->setAngularVelocity(value);
}

bool Rigidbody::KeepsResting(const btVector3& linear, const btVector3& angular) const {
  // A slow awake body stays slow and keeps counting toward sleep: zeroing the solver's leftover
  // speed (a ball stopping dead) must not keep it awake for ever. Any change wakes a sleeping body.
  if (!_body->isActive()) return false;
  const btScalar lin = _body->getLinearSleepingThreshold(), ang = _body->getAngularSleepingThreshold();
  const auto below = [](const btVector3& v, btScalar threshold) { return v.length2() < threshold * threshold; };
  return below(_body->getLinearVelocity(), lin) && below(_body->getAngularVelocity(), ang) && below(linear, lin) &&
         below(angular, ang);
}

Vec3 Rigidbody::Position() const {
  return _body ? FromBt(_body->getWorldTransform().getOrigin()) : GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
  return _body ? FromBt(_body->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::SetPosition(Vec3 p) {
  GetTransform().SetPosition(p);
  if (!_body) return;
  btTransform pose = _body->getWorldTransform();
  pose.setOrigin(ToBt(p));
  _body->setWorldTransform(pose);
  _body->setInterpolationWorldTransform(pose);
  Activate();
  if (_world) _world->Teleported(*_body);
  RecordPoseVersion();
}

void Rigidbody::SetRotation(Quat q) {
  GetTransform().SetRotation(q);
  if (!_body) return;
  btTransform pose = _body->getWorldTransform();
  pose.setRotation(ToBt(q));
  _body->setWorldTransform(pose);
  _body->setInterpolationWorldTransform(pose);
  Activate();
  if (_world) _world->Teleported(*_body);
  RecordPoseVersion();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic) return;
  isKinematic = kinematic;
  if (!_body) return;
  // A kinematic body turned dynamic starts at rest (not with the velocity Bullet derived from its moves).
  _velocity = Vec3(0);
  _angularVelocity = Vec3(0);
  _body->setLinearVelocity(btVector3(0, 0, 0));
  _body->setAngularVelocity(btVector3(0, 0, 0));
  // Flags alone leave the body in the old collision filter group: rebuild it, which re-adds it.
  Rebuild();
}

void Rigidbody::SetMass(float m) {
  if (!(m > 0))
    throw std::invalid_argument("Rigidbody on '" + GetGameObject().Name() + "': mass must be above 0, got " +
                                std::to_string(m));
  mass = m;
  if (!_body || isKinematic) return;
  btVector3 inertia(0, 0, 0);
  _body->getCollisionShape()->calculateLocalInertia(m, inertia);
  _body->setMassProps(m, inertia);
  _body->updateInertiaTensor();
  ApplyGravity();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity = use;
  ApplyGravity();
}

void Rigidbody::SetDrag(float d) {
  drag = d;
  ApplyDamping();
  if (_body) Activate();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation = freeze;
  ApplyDamping();
  if (_body) {
    if (freeze) _body->setAngularVelocity(btVector3(0, 0, 0));
    Activate();
  }
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag = d;
  ApplyDamping();
  if (_body) Activate();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (isKinematic) return;
  if (!_body) {
    // Not simulated yet: only the instant modes have a meaning.
    if (mode == ForceMode::Impulse) _velocity += force / std::max(mass, 1e-4f);
    else if (mode == ForceMode::VelocityChange) _velocity += force;
    return;
  }
  Activate();
  switch (mode) {
    case ForceMode::Force: _body->applyCentralForce(ToBt(force)); break;
    // Forces are cleared after every step, so an acceleration lasts exactly one step.
    case ForceMode::Acceleration: _body->applyCentralForce(ToBt(force * std::max(mass, 1e-4f))); break;
    case ForceMode::Impulse: _body->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: _body->setLinearVelocity(_body->getLinearVelocity() + ToBt(force)); break;
    default: throw std::invalid_argument("AddForce: unknown force mode " + std::to_string(int(mode)));
  }
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(Rotation() * localForce, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic || !_body) return;
  Activate();
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: _body->applyTorque(t); break;
    case ForceMode::Acceleration: _body->applyTorque(_body->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: _body->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: _body->setAngularVelocity(_body->getAngularVelocity() + t); break;
    default: throw std::invalid_argument("AddTorque: unknown force mode " + std::to_string(int(mode)));
  }
}

bool Rigidbody::IsSleeping() const { return _body && !_body->isActive(); }

void Rigidbody::WakeUp() {
  if (_body) Activate();
}

void Rigidbody::Activate() {
  const bool slept = !_body->isActive();
  _body->activate(true);
  if (_world && _body->isActive()) _world->NoteAwake(*this);
  if (slept) FireSleepers();
}

bool Rigidbody::WakeOnWake(const RestTicket& ticket) {
  if (!IsSleeping()) return false;
  if (_sleepers.size() >= 8) std::erase_if(_sleepers, [](const RestTicket& t) { return !t.Live(); });
  _sleepers.push_back(ticket);
  return true;
}

void Rigidbody::RestUntilMoved() {
  GetTransform().WakeOnPoseChange(Rest());
}

void Rigidbody::OnRestEnded() {
  if (_world && _body && _awakeSlot < 0) _world->NoteMoved(*this);
}

void Rigidbody::FireSleepers() {
  if (_sleepers.empty()) return;
  const std::vector<RestTicket> due = std::move(_sleepers);
  _sleepers.clear();
  for (const RestTicket& t : due) t.Fire();
}

int Rigidbody::LayerBits() const {
  int bits = 0;
  for (const Collider* c : _parts) bits |= LayerBit(c->GetGameObject().Layer());
  for (const Collider* c : _riders) bits |= LayerBit(c->GetGameObject().Layer());
  return bits;
}

void Rigidbody::Sleep() {
  if (_body && !isKinematic) {
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::Register(ComponentRegistry& r) {
  r.Add<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation);
}

}  // namespace engine
