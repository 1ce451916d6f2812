/*
 * Turns each collider into one Box2D fixture and keeps it on the right body. Attaching puts the
 * fixture on the nearest accepting Rigidbody2D at or above the object, or else on a static body
 * made for this collider alone; Detach undoes either case. The shape classes bake offset, size and
 * scale into the shape, so the setters go through Refresh, which makes the fixture anew.
 */
#include "engine/physics2d/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

float AngleAboutZ(Quat q);

namespace {
// Turns counter-clockwise by radians: (1, 0) by pi/2 gives (0, 1).
Vec2 Rotate(Vec2 v, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}
}  // namespace

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
  // Keeps Attach and Rigidbody2D::Rebuild from giving a fixture to an object that is being
  // destroyed.
  _dying = true;
  Detach();
}

void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }

// A body that is disabled or leaving is passed over, and the walk goes on to the ancestors.
Rigidbody2D* Collider2D::FindBody() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* rb = t->GetGameObject().GetComponent<Rigidbody2D>(); rb && rb->AcceptsColliders()) return rb;
  return nullptr;
}

void Collider2D::Detach() {
  if (_fixture && _body && _body->_body) {
    _body->_body->DestroyFixture(_fixture);
    // Box2D recomputes the mass when a fixture goes, so the configured mass has to be put back.
    _body->ApplyMass();
  }
  _fixture = nullptr;
  _body = nullptr;
  // Destroying the static body takes its fixture along, so that needs no call of its own.
  if (_staticBody && _world) _world->RemoveStatic(*this);
  _staticBody = nullptr;
  _world = nullptr;
}

void Collider2D::Attach() {
  Detach();
  if (_dying || !IsAlive() || !IsActiveAndEnabled()) return;
  if (Rigidbody2D* body = FindBody()) {
    if (!body->_body) {
      // Rebuild gathers the body's colliders itself, this one included.
      body->Rebuild();
      return;
    }
    Transform& bt = body->GetTransform();
    CreateFixture(*body->_body, Vec2(bt.Position()), AngleAboutZ(bt.Rotation()));
    _body = body;
    _world = body->_world;
    body->ApplyMass();
    return;
  }
  _world = &GetPhysics2D(GetEngine()).WorldFor(GetGameObject().GetScene());
  Transform& t = GetTransform();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(t.Position().x, t.Position().y);
  def.angle = AngleAboutZ(t.Rotation());
  _staticBody = _world->World().CreateBody(&def);
  CreateFixture(*_staticBody, Vec2(t.Position()), def.angle);
  // PhysicsWorld2D::Step compares this version to notice that the object has moved.
  _poseVersion = t.PoseVersion();
  _world->AddStatic(*this);
}

void Collider2D::CreateFixture(b2Body& body, Vec2 bodyPosition, float bodyAngle) {
  const Transform& t = GetTransform();
  // World offset turned into the body's axes: with the body at (2, 0) turned 90 degrees and the
  // collider at (2, 3), (0, 3) becomes (3, 0).
  Vec2 local = Rotate(Vec2(t.Position()) - bodyPosition, -bodyAngle);
  float angle = AngleAboutZ(t.Rotation()) - bodyAngle;
  std::unique_ptr<b2Shape> shape = CreateShape(local, angle, Vec2(t.LossyScale()));
  b2FixtureDef def;
  def.shape = shape.get();
  def.density = 1;
  def.friction = 0.4f;
  def.isSensor = isTrigger;
  // Contact and overlap code finds its way from the fixture back to the collider through this
  // pointer.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  _fixture = body.CreateFixture(&def);
}

void Collider2D::PullPoseFromTransform() {
  Transform& t = GetTransform();
  _poseVersion = t.PoseVersion();
  if (_staticBody) _staticBody->SetTransform(b2Vec2(t.Position().x, t.Position().y), AngleAboutZ(t.Rotation()));
}

void Collider2D::Refresh() {
  if (_body) {
    // Kept aside because Detach clears _body.
    Rigidbody2D* body = _body;
    Detach();
    body->Rebuild();
    return;
  }
  Attach();
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger = trigger;
  Refresh();
}

void Collider2D::SetOffset(Vec2 o) {
  offset = o;
  Refresh();
}

bool Collider2D::OverlapsCircle(Vec2 centre, float radius) const {
  if (!_fixture) return false;
  b2CircleShape circle;
  circle.m_radius = std::max(radius, 1e-5f);
  b2Transform at;
  at.Set(b2Vec2(centre.x, centre.y), 0);
  return b2TestOverlap(_fixture->GetShape(), 0, &circle, 0, _fixture->GetBody()->GetTransform(), at);
}

std::unique_ptr<b2Shape> CircleCollider2D::CreateShape(Vec2 position, float angle, Vec2 scale) const {
  auto s = std::make_unique<b2CircleShape>();
  // A circle can't stretch into an ellipse, so the larger axis wins: radius 0.5 at scale (2, -3)
  // gives 1.5.
  s->m_radius = std::max(1e-4f, radius * std::max(std::abs(scale.x), std::abs(scale.y)));
  Vec2 p = position + Rotate(offset * scale, angle);
  s->m_p.Set(p.x, p.y);
  return s;
}

void CircleCollider2D::SetRadius(float r) {
  radius = r;
  Refresh();
}

std::unique_ptr<b2Shape> BoxCollider2D::CreateShape(Vec2 position, float angle, Vec2 scale) const {
  auto s = std::make_unique<b2PolygonShape>();
  // Box2D wants half extents: size (1, 1) at scale (2, -4) gives (1, 2). The minimum keeps a flat
  // box from becoming a degenerate polygon.
  Vec2 half = glm::max(glm::abs(size * scale) * 0.5f, Vec2(1e-3f));
  Vec2 p = position + Rotate(offset * scale, angle);
  s->SetAsBox(half.x, half.y, b2Vec2(p.x, p.y), angle);
  return s;
}

void BoxCollider2D::SetSize(Vec2 sz) {
  size = sz;
  Refresh();
}

void CircleCollider2D::Register(ComponentRegistry& r) {
  auto b = r.Add<CircleCollider2D>("CircleCollider2D");
  Collider2D::RegisterCommon<CircleCollider2D>(b).Field("radius", &CircleCollider2D::radius);
}

void BoxCollider2D::Register(ComponentRegistry& r) {
  auto b = r.Add<BoxCollider2D>("BoxCollider2D");
  Collider2D::RegisterCommon<BoxCollider2D>(b).Field("size", &BoxCollider2D::size);
}

}  // namespace engine
