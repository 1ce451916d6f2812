#pragma once
// Base of the 3D colliders. A collider joins the nearest active body on its object or an ancestor;
// without one it is static. Disabling it takes it out of contacts and queries.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class ComponentRegistry;
class PhysicsWorld3D;
class Rigidbody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // Editor-set values; at run time use the setters, which rebuild the live shape.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's axes.
  Vec3 center{0};

  bool IsTrigger() const { return isTrigger; }
  void SetTrigger(bool trigger);
  Vec3 Center() const { return center; }
  void SetCenter(Vec3 c);
  /// The body this collider belongs to, or nullptr for a static collider.
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  /// Registers the fields every collider shares on a derived type's registration.
  template <class T, class Builder>
  static Builder& RegisterCommon(Builder& b) {
    return b.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
        .Field("center", static_cast<Vec3 T::*>(&Collider::center));
  }

 protected:
  Collider();
  /// A new shape for the current fields, scaled by the object's world scale.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
  /// False while the collider has nothing to collide with (a convex collider without points).
  virtual bool HasShape() const { return true; }
  /// Rebuilds the shape and re-registers the collider (after a field change).
  void Refresh();

 private:
  friend class Rigidbody;
  friend class PhysicsWorld3D;
  friend class ContactPairs;
  friend class Physics3D;

  /// The nearest body on this object or an ancestor that takes colliders, or nullptr.
  Rigidbody* FindBody() const;
  /// Leaves whatever world or body holds this collider.
  void Detach();
  /// Joins a body or registers as a static collider, according to the current hierarchy.
  void Attach();
  btCollisionShape& Shape();
  /// Pose of the shape (centre included) in world space.
  void WorldShapePose(Vec3& position, Quat& rotation) const;
  void PullPoseFromTransform();

  std::unique_ptr<btCollisionShape> _shape;
  Vec3 _shapeScale{1};
  /// Static colliders and triggers on bodies are objects of their own in the world.
  std::unique_ptr<btCollisionObject> _object;
  PhysicsWorld3D* _world = nullptr;
  int _worldIndex = -1;
  /// The body whose shape includes this collider.
  Rigidbody* _body = nullptr;
  /// The body a trigger collider rides on.
  Rigidbody* _carrier = nullptr;
  bool _dying = false;
  /// Set from the disable callback until the next enable: a collider being destroyed is still
  /// enabled and active while it is disabled, and must not be taken back into its body.
  bool _leaving = false;
  std::uint64_t _poseVersion = 0;
  /// Numbered by the world it is in, in the order colliders join it; orders contact pairs.
  std::uint32_t _id = 0;
  std::shared_ptr<bool> _idWorld;  // the life token of the world that gave the number
};

}  // namespace engine
