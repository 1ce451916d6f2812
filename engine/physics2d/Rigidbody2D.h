#pragma once
// A 2D rigid body in the XY plane. Its colliders are the enabled 2D colliders on its object and on
// descendants without a nearer body. Writing the transform teleports the body; after each step the
// body writes its pose back (position x, y and the rotation about Z).
#include <cstdint>

#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class Collider2D;
class ComponentRegistry;
class PhysicsWorld2D;

/// How AddForce interprets its vector: a force over the next step, or an impulse now.
enum class ForceMode2D { Force = 0, Impulse = 1 };

template <>
struct EnumValues<ForceMode2D> {
  static constexpr ForceMode2D list[] = {ForceMode2D::Force, ForceMode2D::Impulse};
};

class Rigidbody2D : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  // Editor-set values; at run time use the setters, which reach the live body.
  float mass = 1;
  float gravityScale = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool isKinematic = false;

  Vec2 Position() const;
  void SetPosition(Vec2 position);
  /// Degrees about Z.
  float Rotation() const;
  void SetRotation(float degrees);
  Vec2 Velocity() const;
  void SetVelocity(Vec2 velocity);
  /// Degrees per second.
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  bool IsKinematic() const { return isKinematic; }
  void SetKinematic(bool kinematic);
  float Mass() const { return mass; }
  /// Throws std::invalid_argument for a mass that is not above 0.
  void SetMass(float mass);
  float GravityScale() const { return gravityScale; }
  void SetGravityScale(float scale);
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Register(ComponentRegistry& registry);

 private:
  friend class Collider2D;
  friend class PhysicsWorld2D;
  friend class Physics2D;

  bool AcceptsColliders() const;
  void Rebuild();
  void RemoveFromWorld();
  void ApplyMass();
  void PullPoseFromTransform();

  b2Body* _body = nullptr;
  PhysicsWorld2D* _world = nullptr;
  int _worldIndex = -1;
  std::uint64_t _poseVersion = 0;
  Vec2 _velocity{0};
  float _angularVelocity = 0;
  Vec2 _preStepVelocity{0};
  bool _leaving = false;
};

}  // namespace engine
