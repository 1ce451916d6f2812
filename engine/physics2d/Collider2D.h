#pragma once
// Base of the 2D colliders: joins the nearest active 2D body on its object or an ancestor, or is
// static without one.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2Transform;

namespace engine {

class ComponentRegistry;
class PhysicsWorld2D;
class Rigidbody2D;

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  // Editor-set values; at run time use the setters.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's axes.
  Vec2 offset{0};

  bool IsTrigger() const { return isTrigger; }
  void SetTrigger(bool trigger);
  Vec2 Offset() const { return offset; }
  void SetOffset(Vec2 o);
  /// The body this collider belongs to, or nullptr for a static collider.
  Rigidbody2D* AttachedRigidbody() const { return _body; }
  /// Whether the collider's shape overlaps a circle.
  bool OverlapsCircle(Vec2 centre, float radius) const;

  void OnEnable() override;
  void OnDisable() override;

  template <class T, class Builder>
  static Builder& RegisterCommon(Builder& b) {
    return b.Field("isTrigger", static_cast<bool T::*>(&Collider2D::isTrigger))
        .Field("offset", static_cast<Vec2 T::*>(&Collider2D::offset));
  }

 protected:
  Collider2D();
  /// A shape in the frame of the collider's body: `position` and `angle` (radians) place the
  /// collider's origin there, `scale` is its world scale.
  virtual std::unique_ptr<b2Shape> CreateShape(Vec2 position, float angle, Vec2 scale) const = 0;
  void Refresh();

 private:
  friend class Rigidbody2D;
  friend class PhysicsWorld2D;
  friend class Physics2D;

  Rigidbody2D* FindBody() const;
  void Detach();
  void Attach();
  /// Creates the fixture on `body`, whose frame is given by its world position and angle.
  void CreateFixture(b2Body& body, Vec2 bodyPosition, float bodyAngle);
  void PullPoseFromTransform();

  b2Fixture* _fixture = nullptr;
  /// Static colliders own a static body of their own.
  b2Body* _staticBody = nullptr;
  PhysicsWorld2D* _world = nullptr;
  int _worldIndex = -1;
  Rigidbody2D* _body = nullptr;
  std::uint64_t _poseVersion = 0;
  bool _dying = false;
};

/// A circle of `radius` around the offset.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  void SetRadius(float r);
  static void Register(ComponentRegistry& registry);

 protected:
  std::unique_ptr<b2Shape> CreateShape(Vec2 position, float angle, Vec2 scale) const override;
};

/// A box of `size` (full extents) around the offset.
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  void SetSize(Vec2 s);
  static void Register(ComponentRegistry& registry);

 protected:
  std::unique_ptr<b2Shape> CreateShape(Vec2 position, float angle, Vec2 scale) const override;
};

}  // namespace engine
