#pragma once
// A 3D rigid body. The body's colliders are the enabled colliders on its object and on descendants
// that have no nearer body. The body and its transform stay in step: writing the transform teleports
// the body, and after each physics step the body writes its pose back.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btVector3;
class btCompoundShape;

namespace engine {

class BlockSlabs;
class Collider;
class ComponentRegistry;
class PhysicsWorld3D;

/// How AddForce interprets its vector: force (N, over one step), impulse (N s), velocity change (m/s),
/// acceleration (m/s², over one step).
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

template <>
struct EnumValues<ForceMode> {
  static constexpr ForceMode list[] = {ForceMode::Force, ForceMode::Impulse, ForceMode::VelocityChange, ForceMode::Acceleration};
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Editor-set values; at run time use the setters, which reach the live body.
  float mass = 1;
  /// Linear drag: the velocity shrinks by a factor 1 / (1 + drag * dt) per step.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  /// Contacts and forces never turn the body (it slides instead of rolling).
  bool freezeRotation = false;

  Vec3 Velocity() const;
  /// Wakes the body, unless the body is awake and stays below its sleeping speeds: then its rest
  /// clock keeps running. A write that changes nothing does nothing.
  void SetVelocity(Vec3 velocity);
  /// Radians per second, world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);
  Vec3 Position() const;
  /// Teleports the body (and its transform).
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  bool IsKinematic() const { return isKinematic; }
  /// A kinematic body follows its transform and is not moved by forces or contacts.
  void SetKinematic(bool kinematic);
  float Mass() const { return mass; }
  /// Throws std::invalid_argument for a mass that is not above 0.
  void SetMass(float mass);
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool use);
  float Drag() const { return drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag; }
  void SetAngularDrag(float drag);
  bool FreezeRotation() const { return freezeRotation; }
  void SetFreezeRotation(bool freeze);
  /// Adds a force in world axes; Force and Acceleration act over the next step.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a force given in the body's own axes.
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  /// Adds a torque in world axes (Force, Acceleration: over the next step; Impulse, VelocityChange: now).
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  /// Fires `ticket` (a resting component's) when this body wakes, whatever wakes it, or leaves its
  /// world. Returns false, keeping nothing, when the body is not asleep.
  bool WakeOnWake(const RestTicket& ticket);
  void WakeUp();
  /// Puts the body to sleep until something touches or moves it.
  void Sleep();
  /// The colliders that make up the body, in compound order.
  const std::vector<Collider*>& Colliders() const { return _parts; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Its transform was written while it slept: the next step takes the new pose.
  void OnRestEnded() override;
 public:

  static void Register(ComponentRegistry& registry);

 private:
  friend class Collider;
  friend class PhysicsWorld3D;
  friend class ContactPairs;
  friend class Physics3D;

  /// Whether colliders may join this body now.
  bool AcceptsColliders() const;
  /// Builds the shape and the Bullet body from the current colliders and adds it to its scene's world.
  void Rebuild();
  /// Takes the body out of its world, keeping its velocities for a later Rebuild.
  void RemoveFromWorld();
  void ApplyFlags();
  void ApplyDamping();
  void ApplyGravity();
  /// Teleports the live body to the transform's pose.
  void PullPoseFromTransform();
  void RecordPoseVersion();
  /// Wakes the live body; if it slept, the tickets waiting for that fire.
  void Activate();
  void FireSleepers();
  /// Asleep, it waits for a write of its transform (OnRestEnded) rather than being looked at each step.
  void RestUntilMoved();
  /// The layers of its colliders, a bit each.
  int LayerBits() const;
  /// Whether giving the live body these velocities leaves its rest clock running (see SetVelocity).
  bool KeepsResting(const btVector3& linear, const btVector3& angular) const;

  // Gives a Bullet body back to the physics system's slabs, where Rebuild made it.
  struct BodyDeleter {
    BlockSlabs* slabs;
    void operator()(btRigidBody* body) const;
  };
  std::unique_ptr<btRigidBody, BodyDeleter> _body;
  std::unique_ptr<btCompoundShape> _compound;
  std::vector<Collider*> _parts;
  /// Trigger colliders riding on this body.
  std::vector<Collider*> _riders;
  PhysicsWorld3D* _world = nullptr;
  int _worldIndex = -1;
  std::uint64_t _poseVersion = 0;
  Vec3 _scale{1};
  Vec3 _velocity{0};
  Vec3 _angularVelocity{0};
  Vec3 _preStepVelocity{0};
  bool _leaving = false;
  int _awakeSlot = -1;  // place in its world's list of awake bodies, -1 while it sleeps
  bool _moved = false;  // in its world's list of sleeping bodies whose transform was written
  std::uint64_t _awakeStep = 0;  // the last step after which it was seen awake
  std::vector<RestTicket> _sleepers;  // fired when it wakes
};

}  // namespace engine
