/*
 * Gives an active collider one of two homes: a share in a body's shape, or a Bullet collision
 * object of its own for static colliders and triggers. Attach picks the home from the hierarchy,
 * Detach leaves it, and the setters store a value and let Refresh redo both. Bodies and collision
 * objects point straight at the shape, so Refresh takes it out of use before dropping it. Derived
 * colliders supply the geometry through CreateShape, whose result Shape caches for the current
 * world scale.
 */
#include "engine/physics3d/Collider.h"

#include "engine/physics3d/bullet/UserIndices.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/ConvexCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  _dying = true;
  // Only own state and the body's lists here: during teardown the hierarchy may be half gone.
  if (_body) {
    _body->RemoveFromWorld();
    // Leaving _parts and clearing _body by hand keeps Detach out of its branch that rebuilds the
    // body.
    std::erase(_body->_parts, this);
    _body = nullptr;
  }
  Detach();
}

void Collider::OnEnable() {
  _leaving = false;
  // A body enabled earlier in this pass already built its shape with this collider: re-adding it
  // would build the body twice more.
  if (_body && !isTrigger && _shape && _shapeScale == GetTransform().LossyScale() && FindBody() == _body) return;
  Attach();
}

void Collider::OnDisable() {
  _leaving = true;
  Detach();
}

// A trigger riding on a body reports that body too, although it is not part of the body's shape.
Rigidbody* Collider::AttachedRigidbody() const {
  return _body ? _body : _carrier;
}

Rigidbody* Collider::FindBody() const {
  // Starts at the collider's own object. A body that takes no colliders is passed over, so the
  // search can end at one further up.
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* rb = t->GetGameObject().GetComponent<Rigidbody>(); rb && rb->AcceptsColliders()) return rb;
  return nullptr;
}

btCollisionShape& Collider::Shape() {
  Vec3 scale = GetTransform().LossyScale();
  if (!_shape || scale != _shapeScale) {
    _shapeScale = scale;
    _shape = CreateShape(scale);
  }
  return *_shape;
}

void Collider::WorldShapePose(Vec3& position, Quat& rotation) const {
  const Transform& t = GetTransform();
  rotation = t.Rotation();
  position = t.TransformPoint(center);
}

void Collider::Detach() {
  if (_body) {
    Rigidbody* body = _body;
    _body = nullptr;
    // The body's shape refers to this collider's shape: rebuild it without this collider.
    body->Rebuild();
  }
  // Bullet's world holds a raw pointer to the object, so it is removed there before being freed.
  if (_world && _object) _world->RemoveColliderObject(*this);
  _object.reset();
  _world = nullptr;
  if (_carrier) std::erase(_carrier->_riders, this);
  _carrier = nullptr;
}

void Collider::Attach() {
  // Starting from a detached state lets Attach run again without registering the collider twice.
  Detach();
  if (_dying || _leaving || !IsAlive() || !IsActiveAndEnabled() || !HasShape()) return;
  Rigidbody* body = FindBody();
  // A solid collider gets no object of its own: the body takes it in during Rebuild.
  if (body && !isTrigger) {
    body->Rebuild();
    return;
  }
  _object = std::make_unique<btCollisionObject>();
  _object->setCollisionShape(&Shape());
  _object->setUserPointer(this);
  user_index::SetKind(*_object, user_index::kColliderTag);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body) {
    _carrier = body;
    body->_riders.push_back(this);
    // Replaces the static flags, since a trigger on a body moves with it. Without the activation
    // state below it could fall asleep and miss overlaps with other inactive objects.
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    _object->forceActivationState(DISABLE_DEACTIVATION);
  }
  _object->setCollisionFlags(flags);
  _object->setFriction(0.6f);
  // _world is still null here, so this only places the object; the bounds update inside needs an
  // object the world already holds.
  PullPoseFromTransform();
  _world = body ? body->_world : &GetPhysics3D(GetEngine()).WorldFor(GetGameObject().GetScene());
  // A body that is in no world yet leaves _world null, and the scene's world is used instead.
  if (!_world) _world = &GetPhysics3D(GetEngine()).WorldFor(GetGameObject().GetScene());
  int group = body ? PhysicsWorld3D::kBodyTrigger : isTrigger ? PhysicsWorld3D::kStaticTrigger : PhysicsWorld3D::kStatic;
  int mask = body ? PhysicsWorld3D::kBodyTriggerMask
                  : isTrigger ? PhysicsWorld3D::kStaticTriggerMask : PhysicsWorld3D::kStaticMask;
  _world->AddColliderObject(*this, group, mask);
}

void Collider::PullPoseFromTransform() {
  _poseVersion = GetTransform().PoseVersion();
  if (!_object) return;
  // Shape frees the old shape when the scale has changed, so the object is pointed at the new one
  // at once.
  if (GetTransform().LossyScale() != _shapeScale) _object->setCollisionShape(&Shape());
  Vec3 p;
  Quat q;
  WorldShapePose(p, q);
  _object->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
  _object->setInterpolationWorldTransform(_object->getWorldTransform());
  if (_world) {
    // Refreshes the bounds now, so a query made before the next step finds the collider at its new
    // place.
    _world->World().updateSingleAabb(_object.get());
    _world->ContentsChanged(LayerBit(GetGameObject().Layer()));
    if (!_carrier) _world->StaticPlaced(*_object);
  }
}

void Collider::Refresh() {
  if (_body) {
    // The body's shape still points at the old shape: take the body out before replacing it.
    Rigidbody* body = _body;
    body->RemoveFromWorld();
    _shape.reset();
    body->Rebuild();
    // A collider that became a trigger leaves the body's shape and rides along on its own.
    if (!_body) Attach();
    return;
  }
  // Detach frees the object that points at the shape, which is why the shape is dropped only
  // afterwards.
  Detach();
  _shape.reset();
  Attach();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  Refresh();
}

void Collider::SetCenter(Vec3 c) {
  center = c;
  Refresh();
}

// --- Shapes ---

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
  // The floor keeps a zero scale from making an empty shape.
  return std::make_unique<btSphereShape>(std::max(1e-4f, radius * MaxAbs(scale)));
}

void SphereCollider::SetRadius(float r) {
  radius = r;
  Refresh();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
  // Bullet takes half extents: size (1, 2, 3) at scale (2, 1, -1) gives (1, 1, 1.5), mirrored axes
  // counting as positive.
  Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The default margin rounds the corners; boxes stay exact.
  box->setMargin(0);
  return box;
}

void BoxCollider::SetSize(Vec3 s) {
  size = s;
  Refresh();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
  Vec3 s = glm::abs(scale);
  // The public field can be set without SetDirection's check; clamping keeps the index valid, so 5
  // is treated as 2.
  int axis = std::clamp(direction, 0, 2);
  float axisScale = s[axis];
  float radialScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::max(1e-4f, radius * radialScale);
  // Bullet's height leaves out the caps. Radius 0.5 and height 2 along Y at scale (1, 3, 2) give r
  // = 1 and a cylinder of 6 - 2 = 4; a height below the two caps gives 0, a plain sphere.
  float cylinder = std::max(0.0f, height * axisScale - 2 * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

void CapsuleCollider::SetRadius(float r) {
  radius = r;
  Refresh();
}
void CapsuleCollider::SetHeight(float h) {
  height = h;
  Refresh();
}
void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2)
    throw std::invalid_argument("CapsuleCollider: direction must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(axis));
  direction = axis;
  Refresh();
}

std::unique_ptr<btCollisionShape> ConvexCollider::CreateShape(Vec3 scale) const {
  if (points.size() < 4)
    throw std::invalid_argument("ConvexCollider on '" + GetGameObject().Name() + "' needs at least 4 points, has " +
                                std::to_string(points.size()));
  auto hull = std::make_unique<btConvexHullShape>();
  // Scale goes into the points themselves. Passing false puts off the bounds, which are then
  // computed once for the whole hull.
  for (Vec3 p : points) hull->addPoint(ToBt(p * scale), false);
  hull->recalcLocalAabb();
  hull->setMargin(0.005f);
  return hull;
}

void ConvexCollider::SetPoints(std::vector<Vec3> p) {
  points = std::move(p);
  Refresh();
}

// --- Registration ---

void SphereCollider::Register(ComponentRegistry& r) {
  auto b = r.Add<SphereCollider>("SphereCollider");
  // Registered as a plain member: a value written through it bypasses SetRadius and so does not
  // rebuild a live shape.
  Collider::RegisterCommon<SphereCollider>(b).Field("radius", &SphereCollider::radius);
}

void BoxCollider::Register(ComponentRegistry& r) {
  auto b = r.Add<BoxCollider>("BoxCollider");
  Collider::RegisterCommon<BoxCollider>(b).Field("size", &BoxCollider::size);
}

void CapsuleCollider::Register(ComponentRegistry& r) {
  auto b = r.Add<CapsuleCollider>("CapsuleCollider");
  Collider::RegisterCommon<CapsuleCollider>(b)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void ConvexCollider::Register(ComponentRegistry& r) {
  auto b = r.Add<ConvexCollider>("ConvexCollider");
  // The point count is not checked here but in CreateShape, when the hull is built.
  Collider::RegisterCommon<ConvexCollider>(b).Field("points", &ConvexCollider::points);
}

}  // namespace engine
