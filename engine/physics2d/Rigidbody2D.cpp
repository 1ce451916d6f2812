/*
 * Ties a component to a Box2D body that exists only while the component can accept colliders.
 * Rebuild is the centre: it drops the old body, makes one from the Transform and the fields, and
 * gathers the colliders that belong to it. Without a body, velocities live in _velocity and
 * _angularVelocity, so motion carries over to the next body. Angles and angular speeds are in
 * degrees at the public methods and in radians inside Box2D.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

// A pure turn by a about z has z = sin(a/2) and w = cos(a/2): for 90 degrees both are about 0.707,
// and twice atan2 gives pi/2.
float AngleAboutZ(Quat q) { return 2.0f * std::atan2(q.z, q.w); }

Rigidbody2D::~Rigidbody2D() { RemoveFromWorld(); }

void Rigidbody2D::OnEnable() {
  _leaving = false;
  Rebuild();
  for (Collider2D* c : GetGameObject().GetComponentsInChildren<Collider2D>())
    if (c->_staticBody && c->FindBody() == this) c->Attach();
}

void Rigidbody2D::OnDisable() {
  // Set before the colliders attach again, so that FindBody passes over this body.
  _leaving = true;
  // Collected before RemoveFromWorld, which clears the _body pointers that identify them.
  std::vector<Collider2D*> parts;
  for (Collider2D* c : GetGameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->_body == this) parts.push_back(c);
  RemoveFromWorld();
  // These now join a body further up, or become static.
  for (Collider2D* c : parts)
    if (c->IsActiveAndEnabled()) c->Attach();
}

bool Rigidbody2D::AcceptsColliders() const { return !_leaving && IsAlive() && IsActiveAndEnabled(); }

void Rigidbody2D::RemoveFromWorld() {
  if (!_body) return;
  // Saved for Rebuild, which starts the next body with the same motion.
  _velocity = Vec2(_body->GetLinearVelocity().x, _body->GetLinearVelocity().y);
  _angularVelocity = _body->GetAngularVelocity() * kRadToDeg;
  // Destroying the body destroys its fixtures.
  for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext())
    if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) {
      c->_fixture = nullptr;
      c->_body = nullptr;
    }
  if (_world) _world->RemoveBody(*this);
  _body = nullptr;
}

void Rigidbody2D::Rebuild() {
  RemoveFromWorld();
  // A disabled or leaving body stops here and is left without a Box2D body.
  if (!AcceptsColliders()) return;
  Transform& t = GetTransform();
  // Looked up anew each time, so a rebuild after a scene change lands in the new scene's world.
  _world = &GetPhysics2D(GetEngine()).WorldFor(GetGameObject().GetScene());
  b2BodyDef def;
  def.type = isKinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position.Set(t.Position().x, t.Position().y);
  def.angle = AngleAboutZ(t.Rotation());
  def.linearVelocity.Set(_velocity.x, _velocity.y);
  def.angularVelocity = _angularVelocity * kDegToRad;
  def.gravityScale = gravityScale;
  def.linearDamping = drag;
  def.angularDamping = angularDrag;
  // Continuous collision against other moving bodies too, so fast ones don't pass through each
  // other.
  def.bullet = true;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  _body = _world->World().CreateBody(&def);
  _world->AddBody(*this);
  _poseVersion = t.PoseVersion();
  Vec2 pos(def.position.x, def.position.y);
  // The FindBody test leaves out colliders that sit under a nearer body of their own.
  for (Collider2D* c : GetGameObject().GetComponentsInChildren<Collider2D>())
    if (!c->_dying && c->IsAlive() && c->IsActiveAndEnabled() && c->FindBody() == this) {
      // Drops an earlier fixture or static body. It also clears _body and _world, so both are set
      // afterwards.
      c->Detach();
      c->CreateFixture(*_body, pos, def.angle);
      c->_body = this;
      c->_world = _world;
    }
  ApplyMass();
}

// Has to run after each change of fixtures or body type, as Box2D then recomputes the mass from
// the shapes. A 2 by 3 box comes out at 6; with `mass` 3, k is 0.5 and the inertia is halved.
// Calling it again changes nothing, since k is then 1.
void Rigidbody2D::ApplyMass() {
  if (!_body || isKinematic) return;
  b2MassData md;
  _body->GetMassData(&md);
  float m = std::max(mass, 1e-4f);
  // Fixtures have density 1; scale so the body weighs `mass` whatever its area.
  float k = md.mass > 0 ? m / md.mass : 1.0f;
  // With no mass to scale, the inertia is that of a disc of radius 0.5: mass 2 gives 0.25.
  md.I = md.mass > 0 ? md.I * k : m * 0.5f * 0.25f;
  md.mass = m;
  _body->SetMassData(&md);
}

// Needs an existing body; callers check first. Recording the version keeps the next step from
// pulling the same pose again.
void Rigidbody2D::PullPoseFromTransform() {
  Transform& t = GetTransform();
  _poseVersion = t.PoseVersion();
  _body->SetTransform(b2Vec2(t.Position().x, t.Position().y), AngleAboutZ(t.Rotation()));
  _body->SetAwake(true);
}

Vec2 Rigidbody2D::Position() const {
  if (!_body) return Vec2(GetTransform().Position());
  return Vec2(_body->GetPosition().x, _body->GetPosition().y);
}

void Rigidbody2D::SetPosition(Vec2 p) {
  Transform& t = GetTransform();
  t.SetPosition(Vec3(p, t.Position().z));
  // Pulled at once, so Position reads the new place before the next step.
  if (_body) PullPoseFromTransform();
}

float Rigidbody2D::Rotation() const {
  return (_body ? _body->GetAngle() : AngleAboutZ(GetTransform().Rotation())) * kRadToDeg;
}

void Rigidbody2D::SetRotation(float degrees) {
  GetTransform().SetRotation(AngleAxis(degrees, Vec3(0, 0, 1)));
  if (_body) PullPoseFromTransform();
}

Vec2 Rigidbody2D::Velocity() const {
  return _body ? Vec2(_body->GetLinearVelocity().x, _body->GetLinearVelocity().y) : _velocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  _velocity = v;
  if (!_body) return;
  _body->SetAwake(true);
  _body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::AngularVelocity() const {
  return _body ? _body->GetAngularVelocity() * kRadToDeg : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float dps) {
  _angularVelocity = dps;
  if (!_body) return;
  _body->SetAwake(true);
  _body->SetAngularVelocity(dps * kDegToRad);
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  if (isKinematic) return;
  if (!_body) {
    // An impulse can be banked as a velocity change: (4, 0) on mass 2 adds (2, 0). A force needs a
    // step to act over, so without a body it has no effect.
    if (mode == ForceMode2D::Impulse) _velocity += f / std::max(mass, 1e-4f);
    return;
  }
  if (mode == ForceMode2D::Force) _body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
  else if (mode == ForceMode2D::Impulse) _body->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else throw std::invalid_argument("AddForce: unknown 2D force mode " + std::to_string(int(mode)));
}

void Rigidbody2D::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic) return;
  isKinematic = kinematic;
  _velocity = Vec2(0);
  _angularVelocity = 0;
  if (!_body) return;
  _body->SetLinearVelocity(b2Vec2(0, 0));
  _body->SetAngularVelocity(0);
  _body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
  // Changing the type makes Box2D recompute the mass; this restores it for a body turned dynamic
  // and does nothing for a kinematic one.
  ApplyMass();
  _body->SetAwake(true);
}

void Rigidbody2D::SetMass(float m) {
  // The negated comparison rejects NaN along with zero and negative values.
  if (!(m > 0))
    throw std::invalid_argument("Rigidbody2D on '" + GetGameObject().Name() + "': mass must be above 0, got " +
                                std::to_string(m));
  mass = m;
  ApplyMass();
  if (_body) _body->SetAwake(true);
}

void Rigidbody2D::SetGravityScale(float s) {
  gravityScale = s;
  if (!_body) return;
  _body->SetGravityScale(s);
  // A sleeping body is not integrated, so the new scale would otherwise go unnoticed.
  _body->SetAwake(true);
}

// Without a Box2D body the answer is false.
bool Rigidbody2D::IsSleeping() const { return _body && !_body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (_body) _body->SetAwake(true);
}

// These are plain members, so a value written through the registry bypasses the setters and
// reaches Box2D when Rebuild next reads it.
void Rigidbody2D::Register(ComponentRegistry& r) {
  r.Add<Rigidbody2D>("Rigidbody2D")
      .Field("mass", &Rigidbody2D::mass)
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .Field("drag", &Rigidbody2D::drag)
      .Field("angularDrag", &Rigidbody2D::angularDrag)
      .Field("isKinematic", &Rigidbody2D::isKinematic);
}

}  // namespace engine
